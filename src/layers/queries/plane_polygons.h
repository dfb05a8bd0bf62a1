// Each layer of a point set in the plane as its convex polygon: the hull
// of the layer's own points, counter-clockwise from its lowest-x (then
// lowest-y) corner, no point inside an edge. A collinear layer is its
// segment (two corners), a one-point layer its point. Every decision is
// an exact orientation or comparison on the doubles, so the polygon of a
// layer is its exact hull whichever engine peeled it.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

using PlaneKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using PlanePoint = PlaneKernel::Point_2;

struct PlaneBox {
    double lowX, lowY, highX, highY;
};

// Layer k's corners are corners[starts[k] .. starts[k + 1]), with the row
// each stands for (the first row holding its value) at the same place of
// `rows`.
struct PlanePolygons {
    std::vector<PlanePoint> corners;
    std::vector<uint32_t> rows;
    std::vector<uint32_t> starts;
    std::vector<PlaneBox> boxes;  // of each layer's corners: outside it, outside the polygon
    uint32_t layerCount() const { return starts.empty() ? 0 : static_cast<uint32_t>(starts.size() - 1); }
};

// `data` are 2-d rows, `layers` one per row as convexLayers gives them.
// The layers are hulled in parallel on the pool when there are many
// points (the caller runs on it).
PlanePolygons planePolygons(const PointRows& data, std::span<const uint32_t> layers);

// Whether layer k's closed polygon holds q: a point on an edge or a
// corner is held; a segment holds its points, a point itself.
bool polygonHolds(const PlanePolygons& polygons, uint32_t k, const PlanePoint& q);

}  // namespace hullpeel
