// Convex layers by their definition, in exact integer arithmetic (GMP):
// every layer tests each point left on its own, p is extreme in S when p is
// not in the convex hull of S without p. The same test covers flat and
// collinear remainders and sets of one to three points; points equal by
// value (-0.0 == 0.0) are one point. Quadratic per layer: for sets of up to
// a few hundred points.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "plain_point.h"

namespace layers_check {

// One layer per point, in input order. Throws std::invalid_argument on a
// coordinate that is NaN or infinite.
std::vector<uint32_t> rationalLayers(std::span<const PlainPoint> points);

// Whether points[index] is a vertex of the convex hull of `points` (which
// may hold copies of it: they do not count as other points).
bool rationalIsExtreme(std::span<const PlainPoint> points, size_t index);

}  // namespace layers_check
