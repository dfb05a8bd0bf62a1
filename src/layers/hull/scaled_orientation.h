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

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>
#include <utility>

#include "hull/orientation_filter.h"

namespace hullpeel {

using Coordinates = std::array<double, 3>;

// The sign (1, -1, or 0) of det[q - p; r - p; s - p], which is CGAL's
// orientation(p, q, r, s), when floating point certifies it; nothing when
// only exact arithmetic can tell.
std::optional<int> scaledOrientationFilter(const Coordinates& p, const Coordinates& q, const Coordinates& r,
                                           const Coordinates& s);

// The scaled filter, then CGAL's exact predicate.
int orientationWhereUncertain(const Coordinates& p, const Coordinates& q, const Coordinates& r,
                              const Coordinates& s);

// CGAL's orientation(p, q, r, s) as a sign, always exact: CGAL's static
// filter where its range holds (the same expression and bound as
// Static_filters/Orientation_3.h, inline, so that points in its range cost
// what they cost there), then orientationWhereUncertain.
inline int orientationSign(const Coordinates& p, const Coordinates& q, const Coordinates& r, const Coordinates& s) {
    double pqx = q[0] - p[0], pqy = q[1] - p[1], pqz = q[2] - p[2];
    double prx = r[0] - p[0], pry = r[1] - p[1], prz = r[2] - p[2];
    double psx = s[0] - p[0], psy = s[1] - p[1], psz = s[2] - p[2];
    double maxx = std::max({std::fabs(pqx), std::fabs(prx), std::fabs(psx)});
    double maxy = std::max({std::fabs(pqy), std::fabs(pry), std::fabs(psy)});
    double maxz = std::max({std::fabs(pqz), std::fabs(prz), std::fabs(psz)});
    // CGAL::determinant(pqx, pqy, pqz, prx, pry, prz, psx, psy, psz)
    double m01 = pqx * pry - prx * pqy, m02 = pqx * psy - psx * pqy, m12 = prx * psy - psx * pry;
    double det = m01 * psz - m02 * prz + m12 * pqz;
    if (std::optional<int> sign = staticOrientationSign(det, maxx, maxy, maxz))
        return *sign;
    return orientationWhereUncertain(p, q, r, s);
}

}  // namespace hullpeel
