// A 3-d query's depth, by the search of depth_search.h. "In layer k's
// hull" is a location in layer k's triangulation (layer_triangulations.h)
// with exact predicates: anything but outside its hull or its affine hull
// (a flat or collinear layer's plane or line; a one-point layer's point). The queries go in Z-order, and each thread
// starts its walk in a layer's triangulation from the cell where its last
// walk there ended.
#include "hullpeel/peeling_depth.h"

#include <cmath>
#include <memory>

#include "base/release_memory.h"
#include "hullpeel/run_settings.h"
#include "points/query_order.h"
#include "queries/depth_3d.h"
#include "queries/depth_search.h"
#include "queries/layer_triangulations.h"

namespace hullpeel {

NonFiniteQuery::NonFiniteQuery(size_t at)
    : std::runtime_error("query " + std::to_string(at) + " has a coordinate that is not a finite number"), row(at) {}

namespace {

using CgalPoint = LayerKernel::Point_3;
using Cell = LayerTriangulation::Cell_handle;

struct Box {
    Point3 low, high;
    bool holds(const Point3& p) const {
        return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y && low.z <= p.z && p.z <= high.z;
    }
};

struct LayerHullSet {
    std::vector<std::unique_ptr<LayerTriangulation>> triangulations;
    std::vector<Box> boxes;  // of each layer's points: outside it, outside the hull
};

Box boxOf(const LayerTriangulation& t) {
    auto v = t.finite_vertices_begin();
    Point3 low{v->point().x(), v->point().y(), v->point().z()}, high = low;
    for (; v != t.finite_vertices_end(); ++v) {
        const CgalPoint& p = v->point();
        low = {std::min(low.x, p.x()), std::min(low.y, p.y()), std::min(low.z, p.z())};
        high = {std::max(high.x, p.x()), std::max(high.y, p.y()), std::max(high.z, p.z())};
    }
    return {low, high};
}

// What one thread remembers between queries.
struct Walker {
    std::vector<Cell> lastCell;  // per layer
    uint32_t lastDepth = 0;
};

class DepthSearch {
public:
    explicit DepthSearch(const LayerHullSet& hulls) : hulls_(hulls) {}

    uint32_t depthOf(const Point3& q, Walker& walker) const {
        const auto layerCount = static_cast<uint32_t>(hulls_.triangulations.size());
        if (walker.lastCell.size() != layerCount)
            walker.lastCell.assign(layerCount, Cell());
        CgalPoint p(q.x, q.y, q.z);
        return searchDepth(layerCount, walker.lastDepth, [&](uint32_t k) { return holds(k, q, p, walker.lastCell[k]); });
    }

private:
    bool holds(uint32_t k, const Point3& q, const CgalPoint& p, Cell& start) const {
        if (!hulls_.boxes[k].holds(q))
            return false;
        LayerTriangulation::Locate_type type;
        int li = 0, lj = 0;
        Cell c = hulls_.triangulations[k]->locate(p, type, li, lj, start);
        if (c != Cell())
            start = c;
        return type != LayerTriangulation::OUTSIDE_CONVEX_HULL && type != LayerTriangulation::OUTSIDE_AFFINE_HULL;
    }

    const LayerHullSet& hulls_;
};

LayerHullSet hullsOf(std::span<const Point3> data, const std::vector<uint32_t>& layers, unsigned threads,
                     const std::function<void()>& tick) {
    LayerHullSet hulls;
    uint32_t layerCount = layerCountOf(layers);
    hulls.triangulations.resize(layerCount);
    hulls.boxes.resize(layerCount);
    triangulateLayers(
        data, layers, threads,
        [&](uint32_t k, std::unique_ptr<LayerTriangulation> t) {
            hulls.boxes[k] = boxOf(*t);
            hulls.triangulations[k] = std::move(t);
        },
        tick);
    return hulls;
}

}  // namespace

std::vector<uint32_t> depth3d(std::span<const Point3> data, std::span<const Point3> queries,
                              std::vector<uint32_t> layers, const LayerOptions& options) {
    unsigned threads = usableThreads(options.threads);
    auto report = [&](Phase phase, size_t left) {
        if (options.progress)
            options.progress({phase, 0, left});
    };
    report(Phase::hulling, queries.size());
    LayerHullSet hulls = hullsOf(data, layers, threads, [&] { report(Phase::hulling, queries.size()); });
    releaseMemory(layers);
    report(Phase::locating, queries.size());
    if (queries.empty() || hulls.triangulations.empty())
        return std::vector<uint32_t>(queries.size(), 0);
    DepthSearch search(hulls);
    return locateQueries<Walker>(
        queries.size(), options.threads, [&] { return zOrder(queries); },
        [&](size_t row, Walker& walker) { return search.depthOf(queries[row], walker); },
        [&](size_t left) { report(Phase::locating, left); });
}

std::vector<uint32_t> peelingDepth(std::span<const Point3> data, std::span<const Point3> queries,
                                   LayerOptions options) {
    for (size_t i = 0; i < queries.size(); ++i) {
        const Point3& q = queries[i];
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
            throw NonFiniteQuery(i);
    }
    return depth3d(data, queries, convexLayers(data, options), options);
}

}  // namespace hullpeel
