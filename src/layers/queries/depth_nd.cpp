// Each layer's region is the peel's certified hull of the rows left, or
// made from the layers (layer_regions_nd.h); the queries are located on
// the pool, in the Z-order of their first three coordinates (only speed
// depends on the order).
//
// A query that is a data row needs no location in most regions: a row of
// layer j lies in R_0 .. R_j, so regions 0..j hold it, and when it is a
// corner of region j it is outside every later region (a corner of a set
// is in the hull of no subset without it). That is every data row when
// the layers are exact; a row that qhull's tolerance made a corner of its
// layer without being one is located from region j + 1 on.
#include "queries/depth_nd.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <utility>

#include "base/route_kit.h"
#include "hullpeel/run_settings.h"
#include "points/query_order.h"
#include "queries/depth_search.h"
#include "queries/layer_regions_nd.h"
#include "queries/nd_layer_hull.h"

namespace hullpeel {

namespace {

// What one thread remembers between queries.
struct Walker {
    std::vector<uint32_t> lastSeparating;  // per layer
    uint32_t lastDepth = 0;
};

// The layers of the distinct rows: each one's rows (members), and the
// last layer holding a copy of each (layerCount for a row in no layer).
struct DistinctLayers {
    uint32_t layerCount = 0;
    std::vector<std::vector<uint32_t>> members;  // layerCount + 1 lists
    std::vector<uint32_t> last;
};

DistinctLayers distinctLayersOf(const std::vector<uint32_t>& layers, const DistinctRows& rows) {
    DistinctLayers out;
    for (uint32_t k : layers)
        if (k != kNoLayer)
            out.layerCount = std::max(out.layerCount, k + 1);
    out.members.resize(out.layerCount + 1);
    out.last.assign(rows.size(), 0);
    std::vector<bool> placed(rows.size(), false);
    for (size_t input = 0; input < layers.size(); ++input) {
        const uint32_t v = rows.distinctOf[input];
        const uint32_t k = layers[input] == kNoLayer ? out.layerCount : layers[input];
        out.members[k].push_back(v);
        out.last[v] = placed[v] ? std::max(out.last[v], k) : k;
        placed[v] = true;
    }
    for (auto& list : out.members) {
        std::sort(list.begin(), list.end());
        list.erase(std::unique(list.begin(), list.end()), list.end());
    }
    return out;
}

// Region k's facets and filters are made when a query first needs them
// (a query that is a data row usually needs none), once, by the thread
// that asks first.
class LazyRegions {
public:
    // `members`: the layers' rows, region k's corners when the peel kept no hull.
    LazyRegions(PeeledRowsNd& peeled, uint32_t count, const std::vector<std::vector<uint32_t>>& members)
        : peeled_(peeled), members_(members), built_(count), regions_(count) {}

    const std::vector<uint32_t>& corners(uint32_t k) const {
        return peeled_.hulls.empty() ? members_[k] : peeled_.hulls[k].vertices;
    }

    const LayerHullNd& region(uint32_t k) {
        std::call_once(built_[k], [&] { regions_[k] = layerHullOf(peeled_.hulls[k], peeled_.rows); });
        return regions_[k];
    }

private:
    PeeledRowsNd& peeled_;
    const std::vector<std::vector<uint32_t>>& members_;
    std::vector<std::once_flag> built_;
    std::vector<LayerHullNd> regions_;
};

// The distinct rows in the order of their values, to find a query among them.
std::vector<uint32_t> valueOrder(const DistinctRows& rows) {
    std::vector<uint32_t> order(rows.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    const size_t d = rows.dimension;
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::lexicographical_compare(rows.row(a), rows.row(a) + d, rows.row(b), rows.row(b) + d);
    });
    return order;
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

std::vector<uint32_t> depthNd(const PointRows& queries, const std::vector<uint32_t>& layers, PeeledRowsNd& peeled,
                              const LayerOptions& options) {
    auto report = [&](Phase phase, size_t left) {
        if (options.progress)
            options.progress({phase, 0, left});
    };
    const DistinctRows& rows = peeled.rows;
    const DistinctLayers distinct = distinctLayersOf(layers, rows);
    const uint32_t layerCount = distinct.layerCount;
    report(Phase::hulling, queries.size());
    if (peeled.hulls.size() != layerCount && (peeled.hullsWanted || layerCount == 0))
        peeled.hulls = layerRegionsNd(rows, distinct.members, usableThreads(options.threads),
                                      [&] { report(Phase::hulling, queries.size()); });
    LazyRegions regions(peeled, layerCount, distinct.members);
    report(Phase::locating, queries.size());
    if (queries.size() == 0 || layerCount == 0)
        return std::vector<uint32_t>(queries.size(), 0);
    const size_t d = queries.dimension;
    const std::vector<uint32_t> byValue = valueOrder(rows);
    // The distinct row equal to q, or rows.size().
    auto dataRowAt = [&](const double* q) -> uint32_t {
        auto at = std::lower_bound(byValue.begin(), byValue.end(), q, [&](uint32_t r, const double* value) {
            return std::lexicographical_compare(rows.row(r), rows.row(r) + d, value, value + d);
        });
        if (at == byValue.end() || !std::equal(q, q + d, rows.row(*at)))
            return static_cast<uint32_t>(rows.size());
        return *at;
    };
    return locateQueries<Walker>(
        queries.size(), options.threads, [&] { return orderOf(queries); },
        [&](size_t row, Walker& walker) {
            if (walker.lastSeparating.size() != layerCount)
                walker.lastSeparating.assign(layerCount, 0);
            const double* q = queries.coordinates.data() + row * d;
            // Regions 0..held-1 are known to hold q.
            uint32_t held = 0;
            if (uint32_t v = dataRowAt(q); v < rows.size()) {
                const uint32_t last = distinct.last[v];
                if (last == layerCount)
                    return layerCount;
                const std::vector<uint32_t>& corners = regions.corners(last);
                if (std::binary_search(corners.begin(), corners.end(), v))
                    return last + 1;
                held = last + 1;
                walker.lastDepth = held;
            }
            return searchDepth(layerCount, walker.lastDepth, [&](uint32_t k) {
                return k < held || holdsQuery(regions.region(k), q, walker.lastSeparating[k]);
            });
        },
        [&](size_t left) { report(Phase::locating, left); });
}

}  // namespace hullpeel
