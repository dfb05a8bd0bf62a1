// An order of query points that keeps neighbours together, so the walk
// of one query's location starts near where the last one ended.
#pragma once

#include <cstddef>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// The indices of `points` (finite) along a Z-order curve over a grid of
// their quantiles (morton_key.h: a far query leaves the others' order
// alone), sorted in parallel in the current task arena. Only speed
// depends on the order.
std::vector<size_t> zOrder(std::span<const Point3> points);

}  // namespace hullpeel
