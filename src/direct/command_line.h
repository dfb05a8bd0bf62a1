// The command line of hullpeel-direct:
//   hullpeel-direct [--engine exact|qhull] [--labels] [--header] [--threads N]
//                   [--progress | --no-progress] POINT_FILE
// Options with a value take it as the next argument or after '='.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "layers/convex_layers.h"

enum class ProgressChoice { whenTerminal, always, never };

enum class Request { run, help, version };

struct CommandLine {
    Request request = Request::run;
    hullpeel::LayerEngine engine = hullpeel::LayerEngine::exact;
    bool labels = false;
    bool header = false;
    unsigned threads = 0;  // 0: every hardware thread; never more than the machine runs
    ProgressChoice progress = ProgressChoice::whenTerminal;
    std::string pointFile;  // "-" is standard input
};

// Throws Failure (failure_text.h) with status 2 for a usage error.
CommandLine parseCommandLine(std::span<const std::string_view> args);

std::string helpText();
