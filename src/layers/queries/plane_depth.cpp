// In the plane a layer's hull is a convex polygon, and whether it holds a
// query is a bisection over its corner fan: O(log m) exact orientations
// (plane_polygons.h), after a look at the layer's box. The polygons keep
// one point per corner, so the memory is that of the data.
#include "queries/plane_depth.h"

#include "points/query_order.h"
#include "queries/depth_search.h"
#include "queries/plane_polygons.h"
#include "threads/small_runs.h"

namespace hullpeel {

namespace {

struct PlaneWalker {
    uint32_t lastDepth = 0;
};

// The Z-order of the queries as points of the plane z = 0.
std::vector<size_t> planeZOrder(const PointRows& queries) {
    std::vector<Point3> points(queries.size());
    for (size_t i = 0; i < points.size(); ++i)
        points[i] = {queries.coordinates[2 * i], queries.coordinates[2 * i + 1], 0.0};
    return zOrder(points);
}

}  // namespace

std::vector<uint32_t> planeDepth(const PointRows& data, const PointRows& queries, const std::vector<uint32_t>& layers,
                                 const LayerOptions& options) {
    auto report = [&](Phase phase, size_t left) {
        if (options.progress)
            options.progress({phase, 0, left});
    };
    report(Phase::hulling, queries.size());
    const PlanePolygons polygons =
        onPoolIfLarge(data.size(), options.threads, [&] { return planePolygons(data, layers); });
    report(Phase::locating, queries.size());
    const uint32_t layerCount = polygons.layerCount();
    if (queries.size() == 0 || layerCount == 0)
        return std::vector<uint32_t>(queries.size(), 0);
    return locateQueries<PlaneWalker>(
        queries.size(), options.threads, [&] { return planeZOrder(queries); },
        [&](size_t row, PlaneWalker& walker) {
            const PlanePoint q(queries.coordinates[2 * row], queries.coordinates[2 * row + 1]);
            return searchDepth(layerCount, walker.lastDepth,
                               [&](uint32_t k) { return polygonHolds(polygons, k, q); });
        },
        [&](size_t left) { report(Phase::locating, left); });
}

}  // namespace hullpeel
