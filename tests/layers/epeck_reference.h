// Convex layers peeled one hull at a time with CGAL's exact predicates and
// exact constructions: each layer is the set of true corners of the hull
// of the points left (a hull vertex inside a face or on an edge is not
// one), the corners of the 2-d hull for a flat remainder, the two ends of
// a collinear one. Points equal by value are one point. For sets of up to
// a few thousand points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plain_point.h"

namespace layers_check {

// One layer per point, in input order. Throws std::invalid_argument on a
// coordinate that is NaN or infinite.
std::vector<uint32_t> epeckLayers(std::span<const PlainPoint> points);

}  // namespace layers_check
