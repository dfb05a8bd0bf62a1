#include "layers/convex_layers.h"

#include <tbb/task_arena.h>

#include <chrono>
#include <limits>

#include "layers/adjacency.h"
#include "layers/candidate_peel.h"
#include "layers/distinct_points.h"
#include "layers/hull_step.h"
#include "layers/qhull_hull.h"
#include "layers/run_settings.h"

namespace hullpeel {

NonFinitePoint::NonFinitePoint(size_t row)
    : std::runtime_error("point " + std::to_string(row) + " has a coordinate that is not a finite number"),
      row(row) {}

BeyondQhullRange::BeyondQhullRange(size_t row, double limit)
    : std::range_error("point " + std::to_string(row) + " has a coordinate beyond what the qhull engine takes"),
      row(row), limit(limit) {}

QhullRefusal::QhullRefusal(uint32_t layer, int code, std::string message)
    : std::runtime_error("qhull refused layer " + std::to_string(layer)), layer(layer), code(code),
      message(std::move(message)) {}

namespace {

struct PhaseClock {
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double lap() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        return seconds;
    }
};

std::vector<uint32_t> run(std::span<const Point3> input, const LayerOptions& options) {
    RunTimes times;
    PhaseClock clock;
    auto report = [&](Phase phase) {
        if (options.progress)
            options.progress({phase, 0, input.size()});
    };
    report(Phase::merging);
    DistinctPoints distinct = distinctPointsOf(input);
    if (options.engine == LayerEngine::qhull) {
        if (std::optional<size_t> row = firstBeyondQhullRange(input))
            throw BeyondQhullRange(*row, kQhullCoordinateLimit);
    }
    times.merging = clock.lap();
    std::vector<uint32_t> layers;
    if (!distinct.points.empty()) {
        std::vector<uint32_t> copies(distinct.points.size(), 0);
        for (uint32_t d : distinct.distinctOf)
            ++copies[d];
        report(Phase::triangulating);
        Adjacency adjacency = delaunayAdjacency(distinct.points, [&] { report(Phase::triangulating); });
        times.triangulating = clock.lap();
        HullStep step = options.engine == LayerEngine::exact ? exactHullStep() : qhullHullStep();
        PeelCounts counts;
        std::vector<uint32_t> layerOf =
            peelCandidates(distinct.points, adjacency, copies, input.size(), step, options, counts);
        times.peeling = clock.lap();
        times.layers = counts.layers;
        times.candidateVisitsPerPoint = double(counts.candidateVisits) / double(distinct.points.size());
        layers.resize(input.size());
        for (size_t i = 0; i < input.size(); ++i)
            layers[i] = layerOf[distinct.distinctOf[i]];
    }
    if (options.times)
        *options.times = times;
    return layers;
}

}  // namespace

std::vector<uint32_t> convexLayers(std::span<const Point3> points, LayerOptions options) {
    // Indices are 32 bits, and one value is kept free as "no layer yet".
    if (points.size() >= std::numeric_limits<uint32_t>::max())
        throw TooManyPoints("convexLayers: more than 4294967294 points");
    tbb::task_arena arena(static_cast<int>(usableThreads(options.threads)));
    return arena.execute([&] { return run(points, options); });
}

}  // namespace hullpeel
