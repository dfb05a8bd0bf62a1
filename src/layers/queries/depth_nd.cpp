// Each layer's hull is made on threads of its own (the largest layers
// first; its facets are the certified hull's), then the
// queries are located on the pool, in the Z-order of their first three
// coordinates (only speed depends on the order).
#include "queries/depth_nd.h"

#include <algorithm>
#include <functional>
#include <utility>

#include "hullpeel/run_settings.h"
#include "points/distinct_rows.h"
#include "points/query_order.h"
#include "queries/depth_search.h"
#include "queries/layer_triangulations.h"
#include "queries/nd_layer_hull.h"
#include "threads/own_threads.h"

namespace hullpeel {

namespace {

// What one thread remembers between queries.
struct Walker {
    std::vector<uint32_t> lastSeparating;  // per layer
    uint32_t lastDepth = 0;
};

std::vector<LayerHullNd> hullsOf(const PointRows& data, const std::vector<uint32_t>& layers, uint32_t layerCount,
                                 unsigned threads, const std::function<void()>& tick) {
    const size_t d = data.dimension;
    // Each value once a layer: a copy adds nothing to a hull. Under
    // ddalpha's convention the copies of a value are in several layers.
    DistinctRows rows = distinctRowsOf(data);
    std::vector<std::pair<uint32_t, uint32_t>> inLayer(layers.size());  // (layer, distinct row)
    for (size_t input = 0; input < layers.size(); ++input)
        inLayer[input] = {layers[input], rows.distinctOf[input]};
    std::sort(inLayer.begin(), inLayer.end());
    inLayer.erase(std::unique(inLayer.begin(), inLayer.end()), inLayer.end());
    std::vector<std::vector<double>> byLayer(layerCount);
    for (const auto& [k, i] : inLayer)
        byLayer[k].insert(byLayer[k].end(), rows.row(i), rows.row(i) + d);
    std::vector<size_t> sizes(layerCount);
    for (uint32_t k = 0; k < layerCount; ++k)
        sizes[k] = byLayer[k].size();
    std::vector<LayerHullNd> hulls(layerCount);
    runLargestFirst(
        sizes, threads,
        [&](uint32_t k) {
            hulls[k] = layerHullNd(byLayer[k], d, {});
            std::vector<double>().swap(byLayer[k]);
        },
        tick);
    return hulls;
}

std::vector<size_t> orderOf(const PointRows& queries) {
    std::vector<Point3> firstThree(queries.size());
    for (size_t i = 0; i < queries.size(); ++i) {
        const double* q = queries.coordinates.data() + i * queries.dimension;
        firstThree[i] = {q[0], q[1], q[2]};
    }
    return zOrder(firstThree);
}

}  // namespace

std::vector<uint32_t> depthNd(const PointRows& data, const PointRows& queries, const std::vector<uint32_t>& layers,
                              const LayerOptions& options) {
    auto report = [&](Phase phase, size_t left) {
        if (options.progress)
            options.progress({phase, 0, left});
    };
    const uint32_t layerCount = layerCountOf(layers);
    report(Phase::hulling, queries.size());
    std::vector<LayerHullNd> hulls = hullsOf(data, layers, layerCount, usableThreads(options.threads),
                                             [&] { report(Phase::hulling, queries.size()); });
    report(Phase::locating, queries.size());
    if (queries.size() == 0 || layerCount == 0)
        return std::vector<uint32_t>(queries.size(), 0);
    const size_t d = queries.dimension;
    return locateQueries<Walker>(
        queries.size(), options.threads, [&] { return orderOf(queries); },
        [&](size_t row, Walker& walker) {
            if (walker.lastSeparating.size() != layerCount)
                walker.lastSeparating.assign(layerCount, 0);
            const double* q = queries.coordinates.data() + row * d;
            return searchDepth(layerCount, walker.lastDepth,
                               [&](uint32_t k) { return holdsQuery(hulls[k], q, walker.lastSeparating[k]); });
        },
        [&](size_t left) { report(Phase::locating, left); });
}

}  // namespace hullpeel
