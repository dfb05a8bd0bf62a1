// The orientation of four points, exact, with a floating-point filter
// that holds at any magnitude. CGAL's filters bound the rounding error by
// the product of the differences' largest magnitudes per axis, and only
// within a range (differences from 1e-97 to 1e102): a cluster near 1e-300
// or 1e300, or a test between a far point and a cluster's face, gets no
// answer from them and falls through to exact arithmetic, a thousand
// times slower. The filter here scales each axis of the differences by
// its own power of two and bounds the error by the permanent (the
// determinant's terms taken in magnitude), so that a far point's long
// differences beside a cluster's short ones still leave a certain sign.
#pragma once

#include <array>
#include <optional>

namespace hullpeel {

using Coordinates = std::array<double, 3>;

// The sign (1, -1, or 0) of det[q - p; r - p; s - p], which is CGAL's
// orientation(p, q, r, s), when floating point certifies it; nothing when
// only exact arithmetic can tell.
std::optional<int> scaledOrientationFilter(const Coordinates& p, const Coordinates& q, const Coordinates& r,
                                           const Coordinates& s);

// CGAL's orientation(p, q, r, s) as a sign, always exact: CGAL's static
// filter where its range holds, then the scaled filter, then CGAL's exact
// predicate.
int orientationSign(const Coordinates& p, const Coordinates& q, const Coordinates& r, const Coordinates& s);

}  // namespace hullpeel
