// Exact signs of the orientation of four points and of collinearity, for
// judging meshes: a floating-point filter with a proven error bound
// (Shewchuk's for the orientation of four points) where no product can
// overflow or underflow, GMP rationals otherwise and where the filter
// cannot decide.
#pragma once

#include <span>
#include <vector>

#include "plain_point.h"

namespace layers_check {

// The sign of det(b - a, c - a, d - a): +1 when d sees a, b, c
// counter-clockwise, that is d lies on the side the normal
// (b - a) x (c - a) points to.
int orientationSign(const PlainPoint& a, const PlainPoint& b, const PlainPoint& c, const PlainPoint& d);

// Whether (b - a) x (c - a) is the zero vector.
bool collinear(const PlainPoint& a, const PlainPoint& b, const PlainPoint& c);

// The sign of ((b - a) x (c - a)) . ((e - d) x (f - d)): whether two
// triangles face the same way.
int facingSign(const PlainPoint& a, const PlainPoint& b, const PlainPoint& c, const PlainPoint& d,
               const PlainPoint& e, const PlainPoint& f);

// The dimension of the affine hull of `points` (-1 for none).
int affineDimension(std::span<const PlainPoint> points);

// The same points times one power of two chosen so that the largest
// magnitude lies in [1, 2): signs of orientations do not change, and the
// filter above decides nearly all of them. Throws std::range_error if a
// coordinate would not scale exactly.
std::vector<PlainPoint> normalizedByPowerOfTwo(std::span<const PlainPoint> points);

}  // namespace layers_check
