// Convex layers of point sets in 2 to 8 dimensions. The plane has its own
// exact engine (the candidates over a 2-d Delaunay triangulation, exact
// 2-d hulls); 3-d sets go to convexLayers; in 4 to 8 dimensions the exact
// engine peels certified hulls (qhull's proposals checked exactly, see
// space/exact_hull_nd.h), the qhull engine qhull's hulls in floating point.
#pragma once

#include <cstdint>
#include <vector>

#include "hullpeel/convex_layers.h"

namespace hullpeel {

// One layer number per point, in row order; the errors of convexLayers
// (NonFinitePoint, QhullRefusal, BeyondQhullRange, ...) and
// UnsupportedDimension.
std::vector<uint32_t> convexLayers(const PointRows& points, LayerOptions options = {});

}  // namespace hullpeel
