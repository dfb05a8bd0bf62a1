// hullpeel-direct: the convex layer of every point of a point file, computed
// in process by the hullpeel_layers library. Everything below main reports
// failure by throwing; main prints the one line and picks the status.
#include <unistd.h>

#include <exception>
#include <string>
#include <string_view>
#include <vector>

#include "direct/command_line.h"
#include "direct/failure_text.h"
#include "direct/file_io.h"
#include "direct/input_file.h"
#include "direct/layer_output.h"
#include "direct/process_setup.h"
#include "direct/progress_line.h"
#include "direct/run_profile.h"
#include "layers/convex_layers.h"

namespace {

std::vector<uint32_t> peel(const PointTable& table, const CommandLine& line, ProgressLine& progress,
                           hullpeel::RunTimes* times) {
    hullpeel::LayerOptions options;
    options.engine = line.engine;
    options.threads = line.threads;
    options.times = times;
    if (progress.enabled)
        options.progress = [&progress](const hullpeel::Progress& now) { showProgress(progress, now); };
    try {
        return hullpeel::convexLayers(table.points, options);
    } catch (const hullpeel::BeyondQhullRange& beyond) {
        // Points are lines in order; a skipped header is line 1.
        throw qhullRangeFailure(inputName(line.pointFile), beyond.row + 1 + (line.header ? 1 : 0), beyond.limit);
    }
}

void runLayers(const CommandLine& line, ProgressLine& progress) {
    auto reading = [&progress] { showProgress(progress, {hullpeel::Phase::reading, 0, 0}); };
    reading();
    PointTable table = readPointFile(line.pointFile, line.header, line.labels, reading);
    progress.total = table.points.size();

    hullpeel::RunTimes times;
    std::vector<uint32_t> layers = peel(table, line, progress, &times);
    eraseProgress(progress);
    writeLayers(layers, table, line.labels);
    closeStandardOutput();
    if (profileWanted())
        writeEverything(2, profileLines(times));
}

int run(const CommandLine& line) {
    if (line.request == Request::help) {
        writeStandardOutput(helpText());
        closeStandardOutput();
        return 0;
    }
    if (line.request == Request::version) {
        writeStandardOutput(std::string("hullpeel-direct ") + HULLPEEL_VERSION + "\n");
        closeStandardOutput();
        return 0;
    }
    ProgressLine progress;
    progress.start = monotonicSeconds();
    progress.enabled = line.progress == ProgressChoice::always ||
                       (line.progress == ProgressChoice::whenTerminal && ::isatty(2));
    try {
        runLayers(line, progress);
    } catch (...) {
        eraseProgress(progress);
        throw;
    }
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    setUpProcess();
    try {
        std::vector<std::string_view> args(argv + 1, argv + argc);
        return run(parseCommandLine(args));
    } catch (...) {
        std::exception_ptr error = std::current_exception();
        try {
            return reportFailure(failureOf(error));
        } catch (...) {
            // No memory left even for the text of the line.
            writeEverything(2, outOfMemoryLine);
            return 1;
        }
    }
}
