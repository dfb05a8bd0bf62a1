#include "layers/scaled_orientation.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cfloat>
#include <cmath>
#include <utility>

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// Shewchuk's bound for orient3d from rounded coordinates ("Adaptive
// precision floating-point arithmetic and fast robust geometric
// predicates", 1997, the error bound A): |computed - exact| is at most
// this times the permanent, for the expression below, with no underflow
// or overflow. After the scaling every axis' largest difference is in
// [1, 2) (in [2^-74, 2^24) where the factor's range below cuts it short),
// so nothing overflows; a product that underflows errs by at most 2^-1075
// in absolute terms, and the few such errors, each multiplied by at most
// 2^50 later, stay far below kUnderflowSlack.
constexpr double kEpsilon = 0x1p-53;
constexpr double kPermanentBound = (7.0 + 56.0 * kEpsilon) * kEpsilon;
constexpr double kUnderflowSlack = 0x1p-1000;
// A scaling factor 2^-e with e in this range is itself a normal double.
constexpr int kFactorExponent = 1000;

}  // namespace

std::optional<int> scaledOrientationFilter(const Coordinates& p, const Coordinates& q, const Coordinates& r,
                                           const Coordinates& s) {
    // Rows u, v, w of the differences. Each is the exact difference times
    // (1 + d), |d| <= 2^-53 (exact when it is subnormal), as the bound
    // assumes. Multiplying one axis' three differences by 2^-e multiplies
    // every term of the determinant, and of the permanent, by the same
    // 2^-e (each term takes one difference of each axis), so the signs of
    // the scaled and the true determinant agree; the product is exact
    // unless it falls below the normal range, which is checked.
    std::array<Coordinates, 3> d;
    for (int a = 0; a < 3; ++a) {
        d[0][a] = q[a] - p[a];
        d[1][a] = r[a] - p[a];
        d[2][a] = s[a] - p[a];
        double largest = std::max({std::fabs(d[0][a]), std::fabs(d[1][a]), std::fabs(d[2][a])});
        // Differences of finite doubles are 0 exactly when the two are
        // equal: all four points on one plane of constant coordinate.
        if (largest == 0)
            return 0;
        if (!std::isfinite(largest))
            return std::nullopt;
        int e = std::clamp(std::ilogb(largest), -kFactorExponent, kFactorExponent);
        double factor = std::ldexp(1.0, -e);
        for (Coordinates& row : d) {
            row[a] *= factor;
            if (row[a] != 0 && std::fabs(row[a]) < DBL_MIN)
                return std::nullopt;
        }
    }
    const Coordinates &u = d[0], &v = d[1], &w = d[2];
    double vxwy = v[0] * w[1], wxvy = w[0] * v[1];
    double wxuy = w[0] * u[1], uxwy = u[0] * w[1];
    double uxvy = u[0] * v[1], vxuy = v[0] * u[1];
    double det = u[2] * (vxwy - wxvy) + v[2] * (wxuy - uxwy) + w[2] * (uxvy - vxuy);
    double permanent = (std::fabs(vxwy) + std::fabs(wxvy)) * std::fabs(u[2]) +
                       (std::fabs(wxuy) + std::fabs(uxwy)) * std::fabs(v[2]) +
                       (std::fabs(uxvy) + std::fabs(vxuy)) * std::fabs(w[2]);
    double bound = kPermanentBound * permanent + kUnderflowSlack;
    if (det > bound)
        return 1;
    if (det < -bound)
        return -1;
    return std::nullopt;
}

int orientationSign(const Coordinates& p, const Coordinates& q, const Coordinates& r, const Coordinates& s) {
    // CGAL's statically filtered orientation, the same expression and
    // bound (Static_filters/Orientation_3.h), so that points in its range
    // cost what they cost there.
    double pqx = q[0] - p[0], pqy = q[1] - p[1], pqz = q[2] - p[2];
    double prx = r[0] - p[0], pry = r[1] - p[1], prz = r[2] - p[2];
    double psx = s[0] - p[0], psy = s[1] - p[1], psz = s[2] - p[2];
    double maxx = std::max({std::fabs(pqx), std::fabs(prx), std::fabs(psx)});
    double maxy = std::max({std::fabs(pqy), std::fabs(pry), std::fabs(psy)});
    double maxz = std::max({std::fabs(pqz), std::fabs(prz), std::fabs(psz)});
    double det = CGAL::determinant(pqx, pqy, pqz, prx, pry, prz, psx, psy, psz);
    if (maxx > maxz)
        std::swap(maxx, maxz);
    if (maxy > maxz)
        std::swap(maxy, maxz);
    else if (maxy < maxx)
        std::swap(maxx, maxy);
    if (maxx < 1e-97) {
        if (maxx == 0)
            return 0;
    } else if (maxz < 1e102) {
        double eps = 5.1107127829973299e-15 * maxx * maxy * maxz;
        if (det > eps)
            return 1;
        if (det < -eps)
            return -1;
    }
    if (std::optional<int> sign = scaledOrientationFilter(p, q, r, s))
        return *sign;
    return static_cast<int>(CGAL::orientation(Kernel::Point_3(p[0], p[1], p[2]), Kernel::Point_3(q[0], q[1], q[2]),
                                              Kernel::Point_3(r[0], r[1], r[2]), Kernel::Point_3(s[0], s[1], s[2])));
}

}  // namespace hullpeel
