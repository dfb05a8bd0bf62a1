// The 3-d route: the plain loop (the hull of every point left, each
// layer) until its layers cost more than the rest would by the Delaunay
// neighbours, then the candidates among the neighbours of the points
// peeled (neighbours/candidate_peel.h).
#include "hullpeel/convex_layers.h"

#include <numeric>
#include <optional>

#include "base/release_memory.h"
#include "base/route_kit.h"
#include "driver/route_tuning.h"
#include "driver/routes.h"
#include "hull/hull_parts.h"
#include "hullpeel/any_dimension.h"
#include "neighbours/adjacency.h"
#include "neighbours/candidate_peel.h"
#include "neighbours/loop_switch.h"
#include "neighbours/nearest_neighbours.h"
#include "points/distinct_points.h"
#include "points/morton_order.h"
#include "points/unit_scale.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// A 3-d peel's state, from the plain loop to the neighbours that take over.
struct Peel3d {
    std::vector<Point3> points;  // distinct; freed once the neighbours take over
    std::span<const uint32_t> copies;
    const HullStep& step;
    const LayerOptions& options;
    const RouteTuning& tuning;
    RunRecord& record;
    std::vector<uint32_t> layerOf;
    std::vector<uint32_t> left;  // the points without a layer, in Morton order
    size_t inputCount = 0;       // input points, for the progress reports
    size_t inputLeft = 0;        // input points without a layer
    PhaseClock clock;
};

// The neighbours take over from the plain loop after `layer`, whose points are
// marked in peel.layerOf; peel.left is what that layer hulled.
void peelFromNeighbours(Peel3d& peel, uint32_t layer) {
    auto tick = [&] {
        if (peel.options.progress)
            peel.options.progress({Phase::triangulating, 0, peel.inputCount});
    };
    // The points left, in a copy of their own in Morton order: the hulls
    // read them close together, and their candidates, in index order, are
    // cut into compact parts without a grid. At 10^7 cube points the hulls
    // took 31 s against 50 s with the points in input order (10^6: 2.7 s
    // against 2.9 s). peel.left kept the order of all the points through
    // the plain loop's layers, so the order is taken as it stands: sorting
    // it again by the keys of what is left took about 0.1 s of 10^6
    // points' graph on two threads, for an order as good.
    const std::vector<uint32_t> ordered = std::move(peel.left);
    std::vector<Point3> local(ordered.size());
    std::vector<uint32_t> localCopies(ordered.size());
    PeelStart start{layer, {}, true, true};
    size_t inputLeft = peel.inputLeft;
    // Gathered on the pool, as the reads land anywhere among all the
    // points; the last layer's are marked there and listed after, in order.
    std::vector<uint8_t> inLast(ordered.size());
    forOnPool(size_t{0}, ordered.size(), [&](size_t k) {
        local[k] = peel.points[ordered[k]];
        localCopies[k] = peel.copies[ordered[k]];
        inLast[k] = peel.layerOf[ordered[k]] == layer;
    });
    for (size_t k = 0; k < ordered.size(); ++k)
        if (inLast[k]) {
            start.found.push_back(static_cast<uint32_t>(k));
            inputLeft += localCopies[k];
        }
    // The copies in Morton order are all the neighbours read: the points
    // in index order and the list of those left go before the
    // triangulation, the largest step (28 bytes a point).
    releaseMemory(peel.points);
    releaseMemory(peel.left);
    std::optional<Adjacency> nearest;
    if (peel.tuning.graph != NeighbourGraph::triangulation)
        nearest = nearestAdjacency(local, peel.tuning.graph == NeighbourGraph::nearest, tick);
    Adjacency adjacency = nearest ? std::move(*nearest) : delaunayAdjacency(local, peel.tuning.blocks, tick);
    nearest.reset();
    peel.record.times.triangulating = peel.clock.lap();
    peel.record.profile.blocks = adjacency.blocks;
    peel.record.profile.marginPerPoint = double(adjacency.marginPoints) / double(local.size());
    peel.record.profile.onBlockHulls = adjacency.onBlockHulls.size();
    std::vector<uint32_t> localLayer =
        peelCandidates(local, adjacency, localCopies, inputLeft, start, peel.step, peel.options, peel.record);
    for (size_t k = 0; k < ordered.size(); ++k)
        peel.layerOf[ordered[k]] = localLayer[k];
    peel.record.times.peeling += peel.clock.lap();
}

}  // namespace

std::vector<uint32_t> layers3d(DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                               const RouteTuning& tuning, RunRecord& record) {
    // The points alone from here on: the rows' coordinates go, so that a
    // run holds one copy of the distinct values, as large runs near a
    // memory limit need.
    std::vector<Point3> points = pointsOf(rows);
    std::vector<double>().swap(rows.coordinates);
    if (options.engine == LayerEngine::exact)
        scaleToUnitRange(points);
    HullStep step = options.engine == LayerEngine::exact ? exactHullStep() : qhullHullStep();
    Peel3d peel{std::move(points), rows.copies, step, options, tuning, record, {}, {}, inputCount, inputCount, {}};
    peel.layerOf.assign(peel.points.size(), kNoLayer);
    // The points left in Morton order (kept through each layer's
    // compaction): the hull of each layer is cut into parts as runs of
    // them, without a grid a layer. With the grid, the cutting took a
    // fifth of the loop's instructions (10^5 cube, one thread: 11.4 against
    // 9.0 billion; hulls 1.58 s against 1.42 s, median of seven).
    {
        std::vector<uint32_t> all(peel.points.size());
        std::iota(all.begin(), all.end(), 0u);
        peel.left = mortonOrder(peel.points, all);
    }
    uint32_t layer = 0;
    LoopSoFar loopSoFar;
    // The plain loop: every layer is the hull of all the points left.
    // Layer 0 is that in both routes.
    for (;; ++layer) {
        if (options.progress)
            options.progress({Phase::peeling, layer, peel.inputLeft});
        PhaseClock hullClock;
        std::vector<uint32_t> found = orderedLayerExtremePoints(peel.points, peel.left, step, layer, [&] {
            if (options.progress)
                options.progress({Phase::peeling, layer, peel.inputLeft});
        });
        double seconds = hullClock.lap();
        checkLayerFound(found);
        record.visits += peel.left.size();
        for (uint32_t v : found) {
            peel.layerOf[v] = layer;
            peel.inputLeft -= rows.copies[v];
        }
        bool last = found.size() == peel.left.size();
        bool switching = !last && (tuning.neighboursFrom == NeighboursFrom::secondLayer ||
                                   (tuning.neighboursFrom == NeighboursFrom::measured &&
                                    neighboursCheaper(layer, seconds, peel.left.size(), found.size(), loopSoFar)));
        if (last || switching) {
            record.profile.plainLoop = peel.clock.lap();
            record.times.peeling = record.profile.plainLoop;
            record.profile.neighboursFrom = layer + 1;
            record.times.layers = layer + 1;
            if (switching) {
                if (options.progress)
                    options.progress({Phase::triangulating, 0, inputCount});
                peelFromNeighbours(peel, layer);
            }
            break;
        }
        keepUnpeeled(peel.left, peel.layerOf);
    }
    return std::move(peel.layerOf);
}

std::vector<uint32_t> convexLayersTuned(std::span<const Point3> points, const LayerOptions& options,
                                        const RouteTuning& tuning) {
    return convexLayersTuned(PointRows{coordinatesOf(points), 3}, options, tuning);
}

std::vector<uint32_t> convexLayers(std::span<const Point3> points, LayerOptions options) {
    return convexLayersTuned(points, options, {});
}

std::vector<uint32_t> convexLayers(std::vector<Point3>&& points, LayerOptions options) {
    std::vector<Point3> owned = std::move(points);
    return convexLayersReleasing(PointRows{coordinatesOf(owned), 3}, options, {}, [&] { releaseMemory(owned); });
}

}  // namespace hullpeel
