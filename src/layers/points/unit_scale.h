// Points far from magnitude 1 (1e-300, 1e300) defeat the floating-point
// filters of the exact predicates: every orientation test falls through
// to exact rational arithmetic, a thousand times slower (150,000 points of
// a few planes at 1e-300 ran for minutes). Scaling by a power of two keeps
// every orientation sign, every comparison and every equality, so the
// layers are the same; it is done only when it is exact for every point.
#pragma once

#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// Multiplies every coordinate by one power of two that brings the
// median magnitude (of a sample, subset_scale.h) into [1, 2), as far as
// no coordinate loses a bit (to underflow) by it, when that magnitude is
// beyond 2^±64; otherwise leaves the points as they are. The median, not
// the largest: one point at 1e100 beside a cluster near 1 would otherwise
// take the cluster to 1e-100, out of the filters' range. Returns whether
// it scaled.
bool scaleToUnitRange(std::vector<Point3>& points);

}  // namespace hullpeel
