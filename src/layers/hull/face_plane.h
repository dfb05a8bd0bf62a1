// The pieces of the lean quickhull (lean_quickhull.cpp) that its face
// planes and its choices in double arithmetic are made of.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <optional>

#include "hull/orientation_filter.h"
#include "hull/scaled_orientation.h"

namespace hullpeel::lean {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using ExactPoint = Kernel::Point_3;

inline constexpr uint32_t kNone = UINT32_MAX;

inline Coordinates coordinatesOf(const ExactPoint& p) { return {p.x(), p.y(), p.z()}; }

// A face's plane, for the many tests of points against it: the 2 x 2
// minors of CGAL's orientation determinant computed once, with the same
// static error bound as CGAL's statically filtered orientation test
// (orientation_filter.h; a cofactor expansion of the same shape, so the
// same bound holds). One bound for the whole hull, from its points' box,
// decides nearly every test first: at 10^5 cube points on one thread the
// hulls took 0.92 s against 1.42 s with each test's own bound (median of
// seven, side by side; 7.4 against 9.0 billion instructions). Outside
// that bound's range (a far point's face, or one in a cluster far from
// magnitude 1), or where it cannot decide, the scaled filter
// (scaled_orientation.h) tries before CGAL's exact test decides.
struct FacePlane {
    double m10 = 0, m20 = 0, m21 = 0;  // of q - p and r - p
    double maxX = 0, maxY = 0, maxZ = 0;

    FacePlane() = default;
    FacePlane(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r) {
        double pqx = q.x() - p.x(), pqy = q.y() - p.y(), pqz = q.z() - p.z();
        double prx = r.x() - p.x(), pry = r.y() - p.y(), prz = r.z() - p.z();
        m10 = pqy * prz - pry * pqz;
        m20 = pqx * prz - prx * pqz;
        m21 = pqx * pry - prx * pqy;
        maxX = std::max(std::abs(pqx), std::abs(prx));
        maxY = std::max(std::abs(pqy), std::abs(pry));
        maxZ = std::max(std::abs(pqz), std::abs(prz));
    }

    // orientation(p, q, r, s) == POSITIVE, with `wholeBound` the hull's
    // wholeSetOrientationBound: it decides nearly every test, and only the
    // rest pay for their own magnitudes.
    bool above(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r, const ExactPoint& s,
               double wholeBound) const {
        double psx = s.x() - p.x(), psy = s.y() - p.y(), psz = s.z() - p.z();
        double det = psx * m10 - m20 * psy + m21 * psz;
        if (det > wholeBound)
            return true;
        if (det < -wholeBound)
            return false;
        double mx = std::max(maxX, std::abs(psx)), my = std::max(maxY, std::abs(psy)),
               mz = std::max(maxZ, std::abs(psz));
        if (std::optional<int> sign = staticOrientationSign(det, mx, my, mz))
            return *sign > 0;
        return aboveWhereUncertain(p, q, r, s);
    }

    // orientation(p, q, r, s) == NEGATIVE, the same way.
    bool below(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r, const ExactPoint& s,
               double wholeBound) const {
        double psx = s.x() - p.x(), psy = s.y() - p.y(), psz = s.z() - p.z();
        double det = psx * m10 - m20 * psy + m21 * psz;
        if (det < -wholeBound)
            return true;
        if (det > wholeBound)
            return false;
        return orientationSign(coordinatesOf(p), coordinatesOf(q), coordinatesOf(r), coordinatesOf(s)) < 0;
    }

    // Out of line: with this rare path inside it, the compiler stopped
    // inlining the test above into the hull's hottest loop (assign).
    [[gnu::noinline]] static bool aboveWhereUncertain(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r,
                                                      const ExactPoint& s) {
        if (std::optional<int> sign =
                scaledOrientationFilter(coordinatesOf(p), coordinatesOf(q), coordinatesOf(r), coordinatesOf(s)))
            return *sign > 0;
        return CGAL::orientation(p, q, r, s) == CGAL::POSITIVE;
    }
};

inline int orientationOf(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r, const ExactPoint& s) {
    return orientationSign(coordinatesOf(p), coordinatesOf(q), coordinatesOf(r), coordinatesOf(s));
}

// Directions for the choices made in double arithmetic (which points
// start the hull, which outside point is farthest): any choice gives the
// same hull, but products of differences of three or four points
// overflow or underflow far from magnitude 1, and then every point looks
// the same. `shortened` rescales a difference by a power of two (the same
// direction) to a largest component in [1, 2) when it is far from 1.
struct Direction {
    double x, y, z;
};

inline Direction shortened(const Kernel::Vector_3& v) {
    double largest = std::fmax(std::fabs(v.x()), std::fmax(std::fabs(v.y()), std::fabs(v.z())));
    if (!(largest > 0x1p-300 && largest < 0x1p300) && largest > 0 && std::isfinite(largest)) {
        int e = -std::ilogb(largest);
        return {std::ldexp(v.x(), e), std::ldexp(v.y(), e), std::ldexp(v.z(), e)};
    }
    return {v.x(), v.y(), v.z()};
}

inline Direction cross(const Direction& a, const Direction& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

inline double dot(const Direction& a, const Kernel::Vector_3& b) { return a.x * b.x() + a.y * b.y() + a.z * b.z(); }

inline double largestComponent(const Direction& a) {
    return std::fmax(std::fabs(a.x), std::fmax(std::fabs(a.y), std::fabs(a.z)));
}

}  // namespace hullpeel::lean
