// How a run peels, for the tests: the layers never depend on it, so the
// tests take routes and block counts the defaults would not for their
// small sets.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"
#include "space/exact_hull_nd.h"

namespace hullpeel {

enum class NeighboursFrom {
    measured,     // the plain loop until its layers cost more than the neighbours would (loop_switch.h)
    secondLayer,  // the neighbours from layer 1 on
    never,        // the plain loop to the end
};

// What a 4-8-d peel leaves for the depth: the distinct rows it peeled
// and, from the exact engine, each layer's certified hull of the rows left
// then (their row numbers the distinct rows'), so that the depth does not
// hull them again.
struct PeeledRowsNd {
    DistinctRows rows;
    std::vector<CertifiedHullNd> hulls;
    // false: every query is a data row, whose depth needs its layer's
    // corners alone (the layer's rows, for an exact peel): the peel keeps
    // no hull and decides its layers row by row (space/lp_corners.h).
    bool hullsWanted = true;
};

// Which neighbour graph a 3-d run peels by (the layers never depend on it).
enum class NeighbourGraph {
    nearestOrTriangulation,  // the nearest points, or the triangulation where too few are held (nearest_neighbours.h)
    nearest,                 // the nearest points, however few are held
    triangulation,           // the Delaunay triangulation in blocks
};

struct RouteTuning {
    NeighboursFrom neighboursFrom = NeighboursFrom::measured;
    size_t blocks = 0;  // of the triangulation; 0 chooses (adjacency.h)
    NeighbourGraph graph = NeighbourGraph::nearestOrTriangulation;
    PeeledRowsNd* keptNd = nullptr;  // filled by a 4-8-d run when given
};

// convexLayers with `tuning` (any_dimension.cpp; the 3-d overload in
// convex_layers.cpp).
// As convexLayersTuned, calling `inputDone` once `points` are read no
// more (a caller that owns them frees them there).
std::vector<uint32_t> convexLayersReleasing(const PointRows& points, const LayerOptions& options,
                                            const RouteTuning& tuning, const std::function<void()>& inputDone);
std::vector<uint32_t> convexLayersTuned(const PointRows& points, const LayerOptions& options,
                                        const RouteTuning& tuning);
std::vector<uint32_t> convexLayersTuned(std::span<const Point3> points, const LayerOptions& options,
                                        const RouteTuning& tuning);

}  // namespace hullpeel
