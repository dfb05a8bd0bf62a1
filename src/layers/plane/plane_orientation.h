// The static filter of CGAL's 2-d orientation test, taken out so that a
// chain over many points of one set computes its bound once (the chains of
// the peeling make about four turn tests a candidate, and a candidate is
// in a dozen chains). The constants are CGAL's, from
// CGAL/Filtered_kernel/internal/Static_filters/Orientation_2.h (CGAL 5.5,
// Debian's libcgal-dev 5.5.1): with pqx, pqy, prx, pry the coordinates of
// q - p and r - p, maxX and maxY the largest magnitudes of each axis, the
// determinant pqx * pry - pqy * prx computed in doubles has the true sign
// when
//   |det| > kPlaneOrientationEpsilon * maxX * maxY,
// as long as the lesser of the two is at least kPlaneOrientationLeast and
// the greater below kPlaneOrientationMost. PlaneOrientationFilter
// (tests/layers/orientation_filter_test.cpp) holds these against CGAL's
// own filter at each edge.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>

namespace hullpeel {

inline constexpr double kPlaneOrientationEpsilon = 8.8872057372592798e-16;
inline constexpr double kPlaneOrientationLeast = 1e-146;
inline constexpr double kPlaneOrientationMost = 1e153;

// The bound for every test among a set of points from the widths of its
// bounding box (each the rounded difference of the largest and the least
// coordinate, so no rounded difference of two of its points exceeds it):
// the error bound holds for magnitudes at or above the true ones. Where a
// test's own magnitudes are tiny its products may lose bits to underflow,
// by less than 2^-1074 each: far below the least bound the widths allow
// (about 1e-307). Infinity, which decides nothing, where the widths leave
// the range (a vertical or horizontal set among them).
inline double wholeSetPlaneBound(double widthX, double widthY) {
    if (!(std::min(widthX, widthY) >= kPlaneOrientationLeast && std::max(widthX, widthY) < kPlaneOrientationMost))
        return HUGE_VAL;
    return kPlaneOrientationEpsilon * widthX * widthY;
}

// Whether r lies strictly left of the line from p to q, exactly: the
// doubles decide beyond `bound` (wholeSetPlaneBound of a set holding all
// three), CGAL's exact test within it.
inline bool strictlyLeft(double px, double py, double qx, double qy, double rx, double ry, double bound) {
    double det = (qx - px) * (ry - py) - (qy - py) * (rx - px);
    if (det > bound)
        return true;
    if (det < -bound)
        return false;
    using Point = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;
    return CGAL::orientation(Point(px, py), Point(qx, qy), Point(rx, ry)) == CGAL::LEFT_TURN;
}

}  // namespace hullpeel
