// Extreme points by exact predicates: CGAL's quickhull on the filtered
// exact predicates of points (orientation, collinearity, comparisons of
// distances), so no rounded plane or distance ever decides a point.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// The extreme points of `subset` (indices into `points`, distinct values):
// all of one to three points unless three are collinear, then the two ends;
// the corners of a flat or collinear subset's 2-d or 1-d hull.
std::vector<uint32_t> exactExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

}  // namespace hullpeel
