// hullpeel-direct: the convex layer of every point of a point file, computed
// in process by the hullpeel_layers library. Everything below main reports
// failure by throwing; main prints the one line and picks the status.
#include <signal.h>
#include <unistd.h>

#include <new>
#include <string>
#include <string_view>
#include <vector>

#include "direct/command_line.h"
#include "direct/failure_text.h"
#include "direct/input_file.h"
#include "direct/layer_output.h"
#include "direct/point_csv.h"
#include "direct/progress_line.h"
#include "layers/convex_layers.h"

namespace {

void writeStandard(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

std::vector<uint32_t> peel(const PointTable& table, const CommandLine& line, ProgressLine& progress) {
    hullpeel::LayerOptions options;
    options.engine = line.engine;
    options.threads = line.threads;
    if (progress.enabled)
        options.progress = [&progress](const hullpeel::Progress& now) {
            showProgress(progress, now.layer, now.pointsLeft);
        };
    showProgress(progress, 0, table.points.size());
    try {
        std::vector<uint32_t> layers = hullpeel::convexLayers(table.points, options);
        eraseProgress(progress);
        return layers;
    } catch (const hullpeel::QhullRefusal& refusal) {
        eraseProgress(progress);
        throw qhullRefusalFailure(refusal.layer, refusal.code, refusal.message);
    } catch (...) {
        eraseProgress(progress);
        throw;
    }
}

int run(const CommandLine& line) {
    if (line.request == Request::help) {
        writeStandard(1, helpText());
        closeStandardOutput();
        return 0;
    }
    if (line.request == Request::version) {
        writeStandard(1, std::string("hullpeel-direct ") + HULLPEEL_VERSION + "\n");
        closeStandardOutput();
        return 0;
    }
    ProgressLine progress;
    progress.start = monotonicSeconds();
    progress.enabled = line.progress == ProgressChoice::always ||
                       (line.progress == ProgressChoice::whenTerminal && ::isatty(2));

    std::string text = readInput(line.pointFile);
    std::string name = inputName(line.pointFile);
    PointTable table = readPointCsv(text, {line.header, line.labels, name});
    if (!line.labels)
        std::string().swap(text);  // the coordinates are all that is needed now
    progress.total = table.points.size();

    std::vector<uint32_t> layers = peel(table, line, progress);
    writeLayers(layers, table, text, line.labels);
    closeStandardOutput();
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    // A reader that went away is a write failure like any other, reported
    // with its system text instead of a silent death by signal.
    ::signal(SIGPIPE, SIG_IGN);
    try {
        std::vector<std::string_view> args(argv + 1, argv + argc);
        return run(parseCommandLine(args));
    } catch (const Failure& failure) {
        writeStandard(2, failure.text);
        return failure.status;
    } catch (const std::bad_alloc&) {
        writeStandard(2, outOfMemory().text);
        return 1;
    } catch (const std::exception& error) {
        writeStandard(2, engineFailure(error.what()).text);
        return 1;
    }
}
