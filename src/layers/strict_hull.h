// A lean quickhull for the common case of the hull step: a subset whose
// hull is a simplicial polytope with every edge strictly convex. It
// decides with exact orientation tests and gives up, rather than guess,
// on anything else (flat or collinear subsets, four hull points on one
// plane); the caller then asks CGAL's hull, which takes every case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "layers/convex_layers.h"

namespace hullpeel {

// The extreme points of `subset` (indices into `points`, distinct
// points), in no particular order, or nothing.
std::optional<std::vector<uint32_t>> strictHullExtremePoints(std::span<const Point3> points,
                                                             std::span<const uint32_t> subset);

}  // namespace hullpeel
