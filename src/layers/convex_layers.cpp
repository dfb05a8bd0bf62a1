/*
 * Gives each input point the number of its convex layer. run() merges equal points, then takes the
 * hull of what is left, layer after layer, until a layer uses up the rest or the neighbour route
 * is chosen; peelFromRows then finishes the peel over a triangulation. Both routes write into one
 * layerOf array over the distinct points, which is mapped back to input order at the end. One
 * PhaseClock runs through it all, so the order of the laps decides which phase a stretch of time
 * is charged to.
 */
#include "layers/convex_layers.h"

#include <chrono>
#include <limits>
#include <numeric>

#include "layers/adjacency.h"
#include "layers/candidate_peel.h"
#include "layers/distinct_points.h"
#include "layers/hull_step.h"
#include "layers/loop_switch.h"
#include "layers/morton_order.h"
#include "layers/qhull_hull.h"
#include "layers/route_tuning.h"
#include "layers/run_settings.h"
#include "layers/pool_use.h"
#include "layers/unit_scale.h"

namespace hullpeel {

NonFinitePoint::NonFinitePoint(size_t row)
    : std::runtime_error("point " + std::to_string(row) + " has a coordinate that is not a finite number"),
      row(row) {}

BeyondQhullRange::BeyondQhullRange(size_t row, double limit)
    : std::range_error("point " + std::to_string(row) + " has a coordinate beyond what the qhull engine takes"),
      row(row), limit(limit) {}

// what() names the layer alone; the text passed in is kept apart in `message`.
QhullRefusal::QhullRefusal(uint32_t layer, int code, std::string message)
    : std::runtime_error("qhull refused layer " + std::to_string(layer)), layer(layer), code(code),
      message(std::move(message)) {}

namespace {

struct PhaseClock {
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    // Returns the seconds since the previous lap and restarts from the same reading of the clock,
    // so that successive laps leave no gap between them.
    double lap() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        return seconds;
    }
};

// Never a real layer number: convexLayersTuned refuses 2^32 - 1 points or more, and each layer
// takes at least one point.
constexpr uint32_t kNoLayer = std::numeric_limits<uint32_t>::max();

// The rows take over from the plain loop after `layer`, whose `found`
// points are marked in `layerOf`; `left` is what that layer hulled.
void peelFromRows(std::span<const Point3> points, std::span<const uint32_t> copies, std::vector<uint32_t>& layerOf,
                  const std::vector<uint32_t>& left, uint32_t layer, size_t inputLeft, const HullStep& step,
                  const LayerOptions& options, const RouteTuning& tuning, RunTimes& times, PeelCounts& counts,
                  PhaseClock& clock, const std::function<void()>& tick) {
    // The points left, in a copy of their own in Morton order: the hulls
    // read them close together, and their candidates, in index order, are
    // cut into compact parts without a grid. At 10^7 cube points the hulls
    // took 31 s against 50 s with the points in input order (10^6: 2.7 s
    // against 2.9 s).
    const std::vector<uint32_t> ordered = mortonOrder(points, left);
    std::vector<Point3> local(ordered.size());
    std::vector<uint32_t> localCopies(ordered.size());
    PeelStart start{layer, {}, true, true};
    for (size_t k = 0; k < ordered.size(); ++k) {
        local[k] = points[ordered[k]];
        localCopies[k] = copies[ordered[k]];
        if (layerOf[ordered[k]] == layer) {
            // Positions in `local`, not in `points`: peelCandidates sees the local numbering only.
            start.found.push_back(static_cast<uint32_t>(k));
            // The plain loop has already subtracted these copies, and peelCandidates subtracts
            // those of start.found again, so they are added back first.
            inputLeft += copies[ordered[k]];
        }
    }
    Adjacency adjacency = delaunayAdjacency(local, tuning.blocks, tick);
    times.triangulating = clock.lap();
    times.blocks = adjacency.blocks;
    // local is not empty here: the switch happens only when the last hull left points over.
    times.marginPerPoint = double(adjacency.marginPoints) / double(local.size());
    times.uncertified = adjacency.uncertified.size();
    std::vector<uint32_t> localLayer =
        peelCandidates(local, adjacency, localCopies, inputLeft, start, step, options, counts);
    // Back to the numbering of `points`. The points of `layer` itself are rewritten with the value
    // they had.
    for (size_t k = 0; k < ordered.size(); ++k)
        layerOf[ordered[k]] = localLayer[k];
    // Added, not assigned: `peeling` already holds the time of the plain loop.
    times.peeling += clock.lap();
}

std::vector<uint32_t> run(std::span<const Point3> input, const LayerOptions& options, const RouteTuning& tuning) {
    RunTimes times;
    PhaseClock clock;
    auto report = [&](Phase phase) {
        if (options.progress)
            options.progress({phase, 0, input.size()});
    };
    report(Phase::merging);
    // Before the qhull check, so a NaN or infinite coordinate is reported as NonFinitePoint
    // whichever engine is chosen.
    DistinctPoints distinct = distinctPointsOf(input);
    if (options.engine == LayerEngine::qhull) {
        if (std::optional<size_t> row = firstBeyondQhullRange(coordinatesOf(input), 3))
            throw BeyondQhullRange(*row, kQhullCoordinateLimit);
    }
    times.merging = clock.lap();
    std::vector<uint32_t> layers;
    // Only the exact engine's points are rescaled; qhull gets the merged coordinates as they are.
    if (options.engine == LayerEngine::exact)
        scaleToUnitRange(distinct.points);
    const std::vector<Point3>& points = distinct.points;
    if (!points.empty()) {
        const std::vector<uint32_t>& copies = distinct.copies;
        HullStep step = options.engine == LayerEngine::exact ? exactHullStep() : qhullHullStep();
        std::vector<uint32_t> layerOf(points.size(), kNoLayer);
        std::vector<uint32_t> left(points.size());
        std::iota(left.begin(), left.end(), 0u);
        size_t inputLeft = input.size(), visits = 0;
        uint32_t layer = 0;
        LoopSoFar loopSoFar;
        // The plain loop: every layer is the hull of all the points left.
        // Layer 0 is that in both routes.
        for (;; ++layer) {
            if (options.progress)
                options.progress({Phase::peeling, layer, inputLeft});
            // A clock of its own, as a lap of `clock` here would cut the hull out of the plain
            // loop's total.
            auto hullStart = std::chrono::steady_clock::now();
            std::vector<uint32_t> found = layerExtremePoints(points, left, step, layer, [&] {
                if (options.progress)
                    options.progress({Phase::peeling, layer, inputLeft});
            });
            double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - hullStart).count();
            // An empty layer would leave `left` as it was, and the loop would never end.
            if (found.empty())
                throw std::logic_error("convexLayers: a layer without points");
            // Counts the points handed to each hull: 10 points with 4 on layer 0 and 6 on layer 1
            // make 10 + 6 = 16 visits, 1.6 per point.
            visits += left.size();
            for (uint32_t v : found) {
                layerOf[v] = layer;
                inputLeft -= copies[v];
            }
            bool last = found.size() == left.size();
            // The order of the tests matters: rowsCheaper is asked only under `measured` and only
            // when points remain. With secondLayer the switch comes right after layer 0.
            bool switching = !last && (tuning.rows == RowsFrom::secondLayer ||
                                       (tuning.rows == RowsFrom::measured &&
                                        rowsCheaper(layer, seconds, left.size(), found.size(), loopSoFar)));
            if (last || switching) {
                times.plainLoop = clock.lap();
                times.peeling = times.plainLoop;
                times.rowsFrom = layer + 1;
                times.layers = layer + 1;
                if (switching) {
                    report(Phase::triangulating);
                    PeelCounts counts;
                    peelFromRows(points, copies, layerOf, left, layer, inputLeft, step, options, tuning, times,
                                 counts, clock, [&] { report(Phase::triangulating); });
                    // counts.layers includes the layer the switch came after. Switching after
                    // layer 2 and ending with layer 9 gives 10 - 2 = 8 there, and 2 + 8 = 10
                    // layers in all.
                    times.layers = layer + counts.layers;
                    visits += counts.candidateVisits;
                    times.certificateSearches = counts.certificateSearches;
                    times.certificatesFound = counts.certificatesFound;
                    times.certifying = counts.certifying;
                }
                break;
            }
            // Compacts in place, keeping the order; `kept` never passes the element being read, so
            // nothing unread is overwritten.
            size_t kept = 0;
            for (uint32_t i : left)
                if (layerOf[i] == kNoLayer)
                    left[kept++] = i;
            left.resize(kept);
        }
        // A closing report with no points left; times.layers is at least 1 once the loop has
        // ended, so the subtraction cannot wrap.
        if (options.progress)
            options.progress({Phase::peeling, times.layers - 1, 0});
        times.candidateVisitsPerPoint = double(visits) / double(points.size());
        layers.resize(input.size());
        // Equal input points read the same entry and so share a layer.
        for (size_t i = 0; i < input.size(); ++i)
            layers[i] = layerOf[distinct.distinctOf[i]];
    }
    // Reached only by a run that finishes: after an exception the caller's times are untouched.
    // With no points, just the merging time has been measured.
    if (options.times)
        *options.times = times;
    return layers;
}

}  // namespace

std::vector<uint32_t> convexLayersTuned(std::span<const Point3> points, const LayerOptions& options,
                                        const RouteTuning& tuning) {
    touchThreadLocals();
    // Indices are 32 bits, and one value is kept free as "no layer yet".
    if (points.size() >= std::numeric_limits<uint32_t>::max())
        throw TooManyPoints("convexLayers: more than 4294967294 points");
    // Small inputs call run directly, without runOnPool and its thread count.
    if (points.size() < kPoolFrom)
        return run(points, options, tuning);
    return runOnPool(options.threads, [&] { return run(points, options, tuning); });
}

std::vector<uint32_t> convexLayers(std::span<const Point3> points, LayerOptions options) {
    return convexLayersTuned(points, options, {});
}

}  // namespace hullpeel
