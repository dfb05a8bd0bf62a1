// Convex layers of point sets in 2 to 8 dimensions. The plane has its own
// exact engine (the candidates over a 2-d Delaunay triangulation, exact
// 2-d hulls); 3-d sets go to convexLayers; 4 to 8 dimensions are hulled by
// the qhull library in floating point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "layers/convex_layers.h"

namespace hullpeel {

inline constexpr size_t kMinDimension = 2;
inline constexpr size_t kMaxDimension = 8;

// Row-major coordinates: point i is coordinates[i * dimension ..
// i * dimension + dimension).
struct PointRows {
    std::span<const double> coordinates;
    size_t dimension = 3;
    size_t size() const { return dimension == 0 ? 0 : coordinates.size() / dimension; }
};

// A dimension outside 2..8, or the exact engine asked for 4 dimensions or
// more (it is exact in 2 and 3 only).
struct UnsupportedDimension : std::invalid_argument {
    size_t dimension;
    LayerEngine engine;
    UnsupportedDimension(size_t dimension, LayerEngine engine);
};

// One layer number per point, in row order; the errors of convexLayers
// (NonFinitePoint, QhullRefusal, BeyondQhullRange, ...) and
// UnsupportedDimension.
std::vector<uint32_t> convexLayers(const PointRows& points, LayerOptions options = {});

}  // namespace hullpeel
