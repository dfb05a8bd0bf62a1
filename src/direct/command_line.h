// The command line of hullpeel-direct:
//   hullpeel-direct [--engine exact|qhull] [--values decimal|binary] [--dim D]
//                   [--labels | --no-labels] [--header] [--threads N] [--progress | --no-progress]
//                   [--depth-of QUERY_FILE [--query-header] [--normalize n|layers]
//                    [--convention hullpeel|ddalpha] |
//                    --hulls MESH_FILE [--ascii]] POINT_FILE
// Options with a value take it as the next argument or after '='.
#pragma once

#include <cstddef>
#include <span>
#include <string>
#include <string_view>

#include "hullpeel/convex_layers.h"
#include "hullpeel/decimal_digits.h"

enum class ProgressChoice { whenTerminal, always, never };

enum class Request { run, help, version };

// What a run prints: the layer of every point, the depth of every query
// point, or the layers and a mesh file of their hulls.
enum class Task { layers, depth, hulls };

// A depth as printed: the count, or the count over the number of data
// points or of layers.
enum class Normalize { none, points, layers };

struct CommandLine {
    Request request = Request::run;
    Task task = Task::layers;
    hullpeel::LayerEngine engine = hullpeel::LayerEngine::exact;
    size_t dimension = 0;  // --dim: coordinates per line, 2 to 8; 0: as many as line 1 holds
    // What the exact engine peels: the decimal values of the file, or the
    // doubles they round to (--engine qhull peels the doubles).
    hullpeel::ValuesMeant values = hullpeel::ValuesMeant::decimal;
    bool labels = false;
    bool noLabels = false;     // every field of a line is a coordinate
    bool header = false;       // the point file's line 1 is no point
    bool queryHeader = false;  // the query file's line 1 is no point
    unsigned threads = 0;  // 0: every hardware thread; never more than the machine runs
    ProgressChoice progress = ProgressChoice::whenTerminal;
    std::string pointFile;  // "-" is standard input
    std::string queryFile;  // Task::depth; "-" is standard input
    Normalize normalize = Normalize::none;
    hullpeel::DepthConvention convention = hullpeel::DepthConvention::hullpeel;  // Task::depth
    std::string meshFile;  // Task::hulls
    bool ascii = false;    // an ASCII PLY instead of a binary one
};

// Throws Failure (failure_text.h) with status 2 for a usage error.
CommandLine parseCommandLine(std::span<const std::string_view> args);

// --hulls on points of `dimension` coordinates: 2 and 3 take PLY and OFF,
// GeoJSON holds 2 only. Throws Failure: a usage error when the dimension
// came from --dim (`pointFileName` empty), else naming line 1 of the file.
void checkMeshDimension(const CommandLine& line, size_t dimension, std::string_view pointFileName);

std::string helpText();
