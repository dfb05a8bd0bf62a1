// hullpeel-direct: the convex layer of every point of a point file of 2 to
// 8 dimensions (or, in 3, the peeling depth of query points, or the hulls
// of the layers as a mesh file), computed in process by the
// hullpeel_layers library. Everything
// below main reports failure by throwing; main prints the one line and
// picks the status.
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <exception>
#include <span>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "direct/command_line.h"
#include "direct/decimal_input.h"
#include "direct/depth_output.h"
#include "direct/failure_text.h"
#include "direct/file_io.h"
#include "direct/input_file.h"
#include "direct/layer_output.h"
#include "direct/mesh_output.h"
#include "direct/output_file.h"
#include "direct/plane_mesh_output.h"
#include "direct/process_setup.h"
#include "direct/progress_line.h"
#include "direct/run_profile.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/layer_hulls.h"
#include "hullpeel/layer_rings.h"
#include "hullpeel/peeling_depth.h"

namespace {

// Where the tests stop the command to look at it; from the environment,
// read here and nowhere else.
struct TestSeams {
    // HULLPEEL_DIRECT_TEST_HOLD_SECONDS: --hulls waits this long with the
    // mesh complete under its temporary name and the layers printed, just
    // before the rename, so that a test can signal it there.
    double holdBeforeReplacing = 0;
    // HULLPEEL_DIRECT_TEST_READ_PIECE_BYTES: every regular file is read in
    // parallel, in pieces of this many bytes cut into parts of a line or
    // more, so that small files take the paths of large ones.
    size_t readPieceBytes = 0;
};

TestSeams testSeamsFromEnvironment() {
    TestSeams seams;
    if (const char* hold = std::getenv("HULLPEEL_DIRECT_TEST_HOLD_SECONDS"))
        seams.holdBeforeReplacing = std::strtod(hold, nullptr);
    if (const char* piece = std::getenv("HULLPEEL_DIRECT_TEST_READ_PIECE_BYTES"))
        seams.readPieceBytes = std::strtoul(piece, nullptr, 10);
    return seams;
}

FileReading fileReading(const CommandLine& line, const TestSeams& seams) {
    FileReading reading;
    reading.threads = line.threads;
    if (seams.readPieceBytes > 0) {
        reading.pieceBytes = seams.readPieceBytes;
        reading.parallelFrom = 0;
        reading.minPartBytes = 1;
    }
    return reading;
}

void holdFor(double seconds) {
    if (!(seconds > 0))
        return;
    timespec left{static_cast<time_t>(seconds), static_cast<long>((seconds - std::floor(seconds)) * 1e9)};
    while (::nanosleep(&left, &left) != 0 && errno == EINTR) {
    }
}

hullpeel::LayerOptions layerOptions(const CommandLine& line, ProgressLine& progress, RunReport& report) {
    hullpeel::LayerOptions options;
    options.engine = line.engine;
    options.threads = line.threads;
    options.times = &report.times;
    options.profile = &report.profile;
    options.convention = line.convention;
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

// Points of a dimension the depth or the meshes do not take fail at line 1
// under --depth-of and --hulls, before the rest is read.
void checkDimension(const CommandLine& line, const std::string& name, size_t dimension) {
    if (line.task == Task::depth && !hullpeel::depthTakes(dimension))
        throw threeDimensionsOnlyFailure("--depth-of", name, dimension);
    if (line.task == Task::hulls)
        checkMeshDimension(line, dimension, name);
}

// The point file, or with `queryFile` the query file of a depth run, whose
// header has a switch of its own.
PointTable readPoints(const std::string& path, const CommandLine& line, bool queryFile, bool keepLabels,
                      const FileReading& reading, ProgressLine& progress) {
    auto showReading = [&progress] { showProgress(progress, {hullpeel::Phase::reading, 0, 0}); };
    showReading();
    PointCsvOptions options;
    options.skipHeader = queryFile ? line.queryHeader : line.header;
    options.keepLabels = keepLabels;
    options.dimension = line.dimension;
    options.noLabels = line.noLabels;
    options.noteDigits = peelsDecimalValues(line);
    options.queryFile = queryFile;
    options.dimensionTaken = [&line, name = inputName(path)](size_t dimension) {
        checkDimension(line, name, dimension);
    };
    return readPointFile(path, std::move(options), reading, showReading);
}

// The rows of a table of any dimension (a 3-d table's points are rows of three).
hullpeel::PointRows rowsOf(const PointTable& table) {
    if (table.dimension == 3 || table.dimension == 0)
        return {{reinterpret_cast<const double*>(table.points.data()), table.points.size() * 3}, 3};
    return {table.coordinates, table.dimension};
}

// A 3-d file's points are Point3s, the others' rows: both reach the
// library's one entry (any_dimension.h). The 3-d points are handed over,
// to be freed once merged: only the labels are printed from the table.
std::vector<uint32_t> layersOf(PointTable& table, const hullpeel::LayerOptions& options) {
    if (table.dimension == 3 || table.dimension == 0)
        return hullpeel::convexLayers(std::move(table.points), options);
    return hullpeel::convexLayers(hullpeel::PointRows{table.coordinates, table.dimension}, options);
}

// The seconds of the command's own steps before the library's.
struct InputSeconds {
    double reading = 0;
    double grid = 0;
};

void writeProfile(const RunReport& report, InputSeconds input) {
    if (profileWanted())
        writeEverything(2, inputLines(input.reading, input.grid) + profileLines(report));
}

void finishOutput(const RunReport& report, InputSeconds input) {
    closeStandardOutput();
    writeProfile(report, input);
}

void runLayers(const CommandLine& line, ProgressLine& progress, const TestSeams& seams) {
    double readingStart = monotonicSeconds();
    PointTable table = readPoints(line.pointFile, line, false, line.labels, fileReading(line, seams), progress);
    progress.total = pointCount(table);
    double gridStart = monotonicSeconds();
    if (peelsDecimalValues(line))
        moveTableOntoGrid(table);
    InputSeconds input{gridStart - readingStart, monotonicSeconds() - gridStart};

    RunReport report;
    hullpeel::LayerOptions options = layerOptions(line, progress, report);
    std::vector<uint32_t> layers = onPointFile(line, [&] { return layersOf(table, options); });
    eraseProgress(progress);
    writeLayers(layers, table, line.labels);
    finishOutput(report, input);
}

void runDepth(const CommandLine& line, ProgressLine& progress, const TestSeams& seams) {
    double readingStart = monotonicSeconds();
    PointTable data = readPoints(line.pointFile, line, false, false, fileReading(line, seams), progress);
    PointTable queries = readPoints(line.queryFile, line, true, line.labels, fileReading(line, seams), progress);
    if (data.dimension != 0 && queries.dimension != 0 && queries.dimension != data.dimension)
        throw queryDimensionFailure(inputName(line.queryFile), queries.dimension, data.dimension);
    double gridStart = monotonicSeconds();
    if (peelsDecimalValues(line))
        moveTablesOntoSharedGrid(data, queries);
    InputSeconds input{gridStart - readingStart, monotonicSeconds() - gridStart};
    size_t dataPoints = pointCount(data), queryPoints = pointCount(queries);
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
            return hullpeel::peelingDepth(rowsOf(data), rowsOf(queries), options);
        } catch (const hullpeel::NonFiniteQuery& query) {
            throw queryNotFiniteFailure(inputName(line.queryFile), query.row + 1 + (line.queryHeader ? 1 : 0));
        }
    });
    eraseProgress(progress);
    size_t divisor = line.normalize == Normalize::layers ? report.times.layers : dataPoints;
    writeDepths(depths, queries, line.labels, line.normalize, divisor);
    finishOutput(report, input);
}

// The end of a hulls run, 2-d or 3-d, once the mesh is written: the
// layers printed and standard output closed without fault before the mesh
// file is renamed into place (see runHulls).
void finishHulls(const CommandLine& line, const TestSeams& seams, OutputFile& mesh, std::span<const uint32_t> layers,
                 const PointTable& table, const RunReport& report, InputSeconds input) {
    closeOutputFile(mesh);
    writeLayers(layers, table, line.labels);
    closeStandardOutput();
    holdFor(seams.holdBeforeReplacing);
    completeOutputFile(mesh);
    writeProfile(report, input);
}

// The polygons of 2-d layers, as runHulls does the 3-d hulls.
void runPlaneHulls(const CommandLine& line, ProgressLine& progress, const TestSeams& seams, OutputFile& mesh,
                   const PointTable& table, double readingStart) {
    progress.total = pointCount(table);
    double gridStart = monotonicSeconds();
    std::vector<double> peeled;
    if (peelsDecimalValues(line))
        peeled = rowsOnGrid(table);
    std::span<const double> decided = peelsDecimalValues(line) ? peeled : table.coordinates;
    InputSeconds input{gridStart - readingStart, monotonicSeconds() - gridStart};

    RunReport report;
    hullpeel::LayerOptions options = layerOptions(line, progress, report);
    hullpeel::LayerRings rings =
        onPointFile(line, [&] { return hullpeel::layerRings(hullpeel::PointRows{decided, 2}, options); });
    eraseProgress(progress);
    writePlaneMesh(mesh, meshFormatFor(line.meshFile, line.ascii), table.coordinates, rings);
    finishHulls(line, seams, mesh, rings.layers, table, report, input);
}

// The mesh file is opened first, so that a name it cannot have fails
// before any work. It is renamed into place last, once the layers are
// printed and standard output is closed without fault, so that a run that
// fails in any way replaces nothing.
void runHulls(const CommandLine& line, ProgressLine& progress, const TestSeams& seams) {
    OutputFile mesh;
    openOutputFile(mesh, line.meshFile, {{line.pointFile, "the point file"}});
    double readingStart = monotonicSeconds();
    PointTable table = readPoints(line.pointFile, line, false, line.labels, fileReading(line, seams), progress);
    // An empty file without --dim has no dimension: a GeoJSON file of it
    // is an empty collection.
    if (table.dimension == 2 || (table.dimension == 0 && meshFormatFor(line.meshFile, line.ascii) == MeshFormat::geoJson))
        return runPlaneHulls(line, progress, seams, mesh, table, readingStart);
    progress.total = table.points.size();
    // The mesh's vertices are the file's values; the peeling decides on the grid.
    double gridStart = monotonicSeconds();
    std::vector<hullpeel::Point3> peeled;
    if (peelsDecimalValues(line))
        peeled = pointsOnGrid(table);
    std::span<const hullpeel::Point3> decided = peelsDecimalValues(line) ? peeled : table.points;
    InputSeconds input{gridStart - readingStart, monotonicSeconds() - gridStart};

    RunReport report;
    hullpeel::LayerOptions options = layerOptions(line, progress, report);
    hullpeel::LayerHulls hulls = onPointFile(line, [&] { return hullpeel::layerHulls(decided, options); });
    eraseProgress(progress);
    writeMesh(mesh, meshFormatFor(line.meshFile, line.ascii), table.points, hulls);
    finishHulls(line, seams, mesh, hulls.layers, table, report, input);
}

void runTask(const CommandLine& line, ProgressLine& progress, const TestSeams& seams) {
    switch (line.task) {
    case Task::layers:
        return runLayers(line, progress, seams);
    case Task::depth:
        return runDepth(line, progress, seams);
    case Task::hulls:
        return runHulls(line, progress, seams);
    }
}

int run(const CommandLine& line, const TestSeams& seams) {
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
        runTask(line, progress, seams);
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
        return run(parseCommandLine(args), testSeamsFromEnvironment());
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
