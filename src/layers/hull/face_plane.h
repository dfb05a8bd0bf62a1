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
// The face's first point is kept beside the minors (and the magnitudes
// are taken again where the whole bound cannot decide), so that a test
// reads the face and the point tested alone: on 129 final hulls of 10^6
// cube points (one pinned core, best of five, three runs side by side)
// the lean hull took 0.183-0.188 s of processor time against 0.201-0.209 s.
struct FacePlane {
    double m10 = 0, m20 = 0, m21 = 0;  // of q - p and r - p
    double px = 0, py = 0, pz = 0;

    FacePlane() = default;
    FacePlane(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r)
        : px(p.x()), py(p.y()), pz(p.z()) {
        double pqx = q.x() - px, pqy = q.y() - py, pqz = q.z() - pz;
        double prx = r.x() - px, pry = r.y() - py, prz = r.z() - pz;
        m10 = pqy * prz - pry * pqz;
        m20 = pqx * prz - prx * pqz;
        m21 = pqx * pry - prx * pqy;
    }

    // orientation(p, q, r, s) == POSITIVE, with `wholeBound` the hull's
    // wholeSetOrientationBound: it decides nearly every test, and only the
    // rest pay for their own magnitudes.
    bool above(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r, const ExactPoint& s,
               double wholeBound) const {
        double psx = s.x() - px, psy = s.y() - py, psz = s.z() - pz;
        double det = psx * m10 - m20 * psy + m21 * psz;
        if (det > wholeBound)
            return true;
        if (det < -wholeBound)
            return false;
        return aboveByOwnBound(p, q, r, s, det);
    }

    // orientation(p, q, r, s) == NEGATIVE, the same way.
    bool below(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r, const ExactPoint& s,
               double wholeBound) const {
        double psx = s.x() - px, psy = s.y() - py, psz = s.z() - pz;
        double det = psx * m10 - m20 * psy + m21 * psz;
        if (det < -wholeBound)
            return true;
        if (det > wholeBound)
            return false;
        return orientationSign(coordinatesOf(p), coordinatesOf(q), coordinatesOf(r), coordinatesOf(s)) < 0;
    }

    // The test's own magnitudes, as CGAL's filter takes them.
    [[gnu::noinline]] static bool aboveByOwnBound(const ExactPoint& p, const ExactPoint& q, const ExactPoint& r,
                                                  const ExactPoint& s, double det) {
        auto most = [&](int axis) {
            return std::max({std::abs(q[axis] - p[axis]), std::abs(r[axis] - p[axis]), std::abs(s[axis] - p[axis])});
        };
        if (std::optional<int> sign = staticOrientationSign(det, most(0), most(1), most(2)))
            return *sign > 0;
        return aboveWhereUncertain(p, q, r, s);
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
