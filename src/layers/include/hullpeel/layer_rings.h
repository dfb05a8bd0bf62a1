// The convex layers of a point set in the plane with each layer's polygon
// as a ring of input rows: the depth contours of the set. Layer k's
// polygon is conv(R_k), R_k the points left before layer k is removed;
// its corners are exactly the points of layer k, and the polygons are
// nested.
#pragma once

#include <cstdint>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// Layer k's ring is ringRows[ringStarts[k] .. ringStarts[k + 1]): its
// corners counter-clockwise from the least x (then least y), the first
// not repeated at the end, no point inside an edge. A collinear layer's
// ring is its two ends, a one-point layer's its point. A point is named by
// the first row holding its value; the copies of a point are in its layer
// (`layers`) but not in the ring.
struct LayerRings {
    std::vector<uint32_t> layers;  // the layer of every input row, as convexLayers gives it
    std::vector<uint32_t> ringRows;
    std::vector<uint32_t> ringStarts;  // one more than there are layers (none for no points)
};

// Peels 2-d `points` as convexLayers does (same options, same errors) and
// returns each layer's ring as well; other dimensions are refused
// (std::invalid_argument: layerHulls takes 3-d points).
LayerRings layerRings(const PointRows& points, LayerOptions options = {});

}  // namespace hullpeel
