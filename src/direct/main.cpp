// hullpeel-direct: the convex layer of every point of a point file of 2 to
// 8 dimensions (or, in 3, the peeling depth of query points, or the hulls
// of the layers as a mesh file), computed in process by the
// hullpeel_layers library. Everything
// below main reports failure by throwing; main prints the one line and
// picks the status.
#include <unistd.h>

#include <exception>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "direct/command_line.h"
#include "direct/depth_output.h"
#include "direct/failure_text.h"
#include "direct/file_io.h"
#include "direct/input_file.h"
#include "direct/layer_output.h"
#include "direct/mesh_output.h"
#include "direct/output_file.h"
#include "direct/process_setup.h"
#include "direct/progress_line.h"
#include "direct/run_profile.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/layer_hulls.h"
#include "hullpeel/peeling_depth.h"

namespace {

hullpeel::LayerOptions layerOptions(const CommandLine& line, ProgressLine& progress, RunReport& report) {
    hullpeel::LayerOptions options;
    options.engine = line.engine;
    options.threads = line.threads;
    options.times = &report.times;
    options.profile = &report.profile;
    if (progress.enabled)
        options.progress = [&progress](const hullpeel::Progress& now) { showProgress(progress, now); };
    return options;
}

// Runs the library on the points of the point file, its qhull range failure
// named by the line of the file.
template <class Work>
auto onPointFile(const CommandLine& line, Work work) {
    try {
        return work();
    } catch (const hullpeel::BeyondQhullRange& beyond) {
        // Points are lines in order; a skipped header is line 1.
        throw qhullRangeFailure(inputName(line.pointFile), beyond.row + 1 + (line.header ? 1 : 0), beyond.limit);
    }
}

// Points of 4 dimensions or more fail at line 1 under the exact engine, and
// any but 3 under --depth-of and --hulls, before the rest is read.
void checkDimension(const CommandLine& line, const std::string& name, size_t dimension) {
    if (dimension != 3 && line.task != Task::layers)
        throw threeDimensionsOnlyFailure(line.task == Task::depth ? "--depth-of" : "--hulls", name, dimension);
    if (dimension > 3 && line.engine == hullpeel::LayerEngine::exact)
        throw exactDimensionFailure(dimension);
}

PointTable readPoints(const std::string& path, const CommandLine& line, bool keepLabels, ProgressLine& progress) {
    auto reading = [&progress] { showProgress(progress, {hullpeel::Phase::reading, 0, 0}); };
    reading();
    PointCsvOptions options;
    options.skipHeader = line.header;
    options.keepLabels = keepLabels;
    options.dimension = line.dimension;
    options.dimensionTaken = [&line, name = inputName(path)](size_t dimension) {
        checkDimension(line, name, dimension);
    };
    return readPointFile(path, std::move(options), reading);
}

// A 3-d file's points are Point3s, the others' rows: both reach the
// library's one entry (any_dimension.h).
std::vector<uint32_t> layersOf(const PointTable& table, const hullpeel::LayerOptions& options) {
    if (table.dimension == 3 || table.dimension == 0)
        return hullpeel::convexLayers(table.points, options);
    return hullpeel::convexLayers(hullpeel::PointRows{table.coordinates, table.dimension}, options);
}

void finishOutput(const RunReport& report) {
    closeStandardOutput();
    if (profileWanted())
        writeEverything(2, profileLines(report));
}

void runLayers(const CommandLine& line, ProgressLine& progress) {
    PointTable table = readPoints(line.pointFile, line, line.labels, progress);
    progress.total = pointCount(table);

    RunReport report;
    hullpeel::LayerOptions options = layerOptions(line, progress, report);
    std::vector<uint32_t> layers = onPointFile(line, [&] { return layersOf(table, options); });
    eraseProgress(progress);
    writeLayers(layers, table, line.labels);
    finishOutput(report);
}

void runDepth(const CommandLine& line, ProgressLine& progress) {
    PointTable data = readPoints(line.pointFile, line, false, progress);
    PointTable queries = readPoints(line.queryFile, line, line.labels, progress);
    size_t dataPoints = data.points.size(), queryPoints = queries.points.size();
    progress.total = dataPoints;

    RunReport report;
    hullpeel::LayerOptions options = layerOptions(line, progress, report);
    if (progress.enabled) {
        // The locating phase counts the queries left out of all queries.
        options.progress = [&progress, dataPoints, queryPoints](const hullpeel::Progress& now) {
            progress.total = now.phase == hullpeel::Phase::locating ? queryPoints : dataPoints;
            showProgress(progress, now);
        };
    }
    std::vector<uint32_t> depths = onPointFile(line, [&] {
        try {
            return hullpeel::peelingDepth(data.points, queries.points, options);
        } catch (const hullpeel::NonFiniteQuery& query) {
            throw queryNotFiniteFailure(inputName(line.queryFile), query.row + 1 + (line.header ? 1 : 0));
        }
    });
    eraseProgress(progress);
    size_t divisor = line.normalize == Normalize::layers ? report.times.layers : dataPoints;
    writeDepths(depths, queries, line.labels, line.normalize, divisor);
    finishOutput(report);
}

// The mesh file is opened first, so that a name it cannot have fails
// before any work; it is complete and in place before the layers are
// printed.
void runHulls(const CommandLine& line, ProgressLine& progress) {
    OutputFile mesh;
    openOutputFile(mesh, line.meshFile);
    PointTable table = readPoints(line.pointFile, line, line.labels, progress);
    progress.total = table.points.size();

    RunReport report;
    hullpeel::LayerOptions options = layerOptions(line, progress, report);
    hullpeel::LayerHulls hulls = onPointFile(line, [&] { return hullpeel::layerHulls(table.points, options); });
    eraseProgress(progress);
    writeMesh(mesh, meshFormatFor(line.meshFile, line.ascii), table.points, hulls);
    completeOutputFile(mesh);
    writeLayers(hulls.layers, table, line.labels);
    finishOutput(report);
}

void runTask(const CommandLine& line, ProgressLine& progress) {
    switch (line.task) {
    case Task::layers:
        return runLayers(line, progress);
    case Task::depth:
        return runDepth(line, progress);
    case Task::hulls:
        return runHulls(line, progress);
    }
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
        runTask(line, progress);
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
