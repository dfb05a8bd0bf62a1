// The static filter of CGAL's 3-d orientation test, which the lean
// quickhull repeats for its many tests of points against one face
// (lean_quickhull.cpp), and the scaled filter before its own
// (scaled_orientation.h). The bounds are CGAL's, from
// CGAL/Filtered_kernel/internal/Static_filters/Orientation_3.h (CGAL 5.5,
// Debian's libcgal-dev 5.5.1), where they sit inside the predicate and
// cannot be named. With the coordinates of q - p, r - p and s - p, and
// least <= middle <= most the largest magnitudes per axis in order, the
// sign of the determinant computed in doubles is the true sign when
//   |det| > kOrientationEpsilon * least * middle * most,
// as long as least >= kOrientationLeast (below it the bound itself may
// underflow: cbrt(min_double / eps), CGAL says) and most < kOrientationMost
// (from it on the determinant may overflow: cbrt(max_double / 4), by
// Hadamard's bound). Otherwise the exact test decides; least == 0 means all
// four points share a coordinate plane. OrientationFilter.BoundsAreCgals
// (tests/layers/orientation_filter_test.cpp) holds these against CGAL's own
// filter on values at each edge.
#pragma once

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>

namespace hullpeel {

inline constexpr double kOrientationEpsilon = 5.1107127829973299e-15;
inline constexpr double kOrientationLeast = 1e-97;
inline constexpr double kOrientationMost = 1e102;

// The filter's verdict on `det` (computed in doubles) with maxX, maxY and
// maxZ the largest magnitudes per axis, in any order: its sign where the
// bound holds, 0 where the four points share a coordinate plane, nothing
// where the exact test must decide.
inline std::optional<int> staticOrientationSign(double det, double maxX, double maxY, double maxZ) {
    if (maxX > maxZ)
        std::swap(maxX, maxZ);
    if (maxY > maxZ)
        std::swap(maxY, maxZ);
    else if (maxY < maxX)
        std::swap(maxX, maxY);
    if (maxX < kOrientationLeast) {
        if (maxX == 0)
            return 0;
    } else if (maxZ < kOrientationMost) {
        double eps = kOrientationEpsilon * maxX * maxY * maxZ;
        if (det > eps)
            return 1;
        if (det < -eps)
            return -1;
    }
    return std::nullopt;
}

// The same bound for every test among a set of points, from the widths of
// its bounding box per axis (each the rounded difference of the largest and
// the smallest coordinate, so no rounded difference of two of the points
// exceeds it): the error bound above holds for any magnitudes at or above
// the true ones, within the same range. One product for the whole set
// spares each test its own magnitudes, and it decides nearly as many tests
// (a point's distance from a face beside the box's size, not the face's).
// Infinity, which decides nothing, where the widths leave the range.
inline double wholeSetOrientationBound(double widthX, double widthY, double widthZ) {
    double least = std::min({widthX, widthY, widthZ}), most = std::max({widthX, widthY, widthZ});
    if (!(least >= kOrientationLeast && most < kOrientationMost))
        return HUGE_VAL;
    return kOrientationEpsilon * widthX * widthY * widthZ;
}

}  // namespace hullpeel
