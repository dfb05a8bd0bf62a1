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

// The peeling depth of each query: the number of layers k (`layers` as
// rationalLayers gives them, one per point) whose remainder R_k, the
// points of layer k and beyond, has the query in its closed convex hull.
// Every k is tested on its own, by the same half-space search: q is
// outside conv(R_k) exactly when the vectors p - q, p in R_k, lie in an
// open half-space (q equal to a point of R_k is inside). Throws
// std::invalid_argument on a coordinate that is NaN or infinite.
std::vector<uint32_t> rationalDepths(std::span<const PlainPoint> points, std::span<const uint32_t> layers,
                                     std::span<const PlainPoint> queries);

}  // namespace layers_check
