#include "hull/scaled_orientation.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// Shewchuk's bound for orient3d from rounded coordinates ("Adaptive
// precision floating-point arithmetic and fast robust geometric
// predicates", 1997, the error bound A): |computed - exact| is at most
// this times the permanent, for the expression below, with no underflow
// or overflow. After the scaling every entry is at most 2 in magnitude,
// so nothing overflows; a product that underflows errs by at most 2^-1075
// in absolute terms, and the few such errors, each multiplied by at most
// 4 later, stay far below kUnderflowSlack.
constexpr double kEpsilon = 0x1p-53;
constexpr double kPermanentBound = (7.0 + 56.0 * kEpsilon) * kEpsilon;
constexpr double kUnderflowSlack = 0x1p-1000;

}  // namespace

namespace {

// The sign of det[b - a; c - a; e - a], when certain.
std::optional<int> scaledDeterminantSign(const Coordinates& a, const Coordinates& b, const Coordinates& c,
                                         const Coordinates& e) {
    // Rows u, v, w of the differences. Each is the exact difference times
    // (1 + d), |d| <= 2^-53 (exact when it is subnormal), as the bound
    // assumes. Multiplying a row by 2^r multiplies every term of the
    // determinant, and of the permanent, by 2^r (each term takes one
    // entry of each row); multiplying a column (an axis) by 2^c likewise.
    // So the scaled and the true determinant have one sign. Rows first,
    // each to a largest entry in [1, 2): a far point's long difference
    // beside a cluster's short ones; then columns, up to a largest entry in
    // [1, 2): a set thin along one axis. Each entry is scaled once, and is
    // exact unless it falls below the normal range, which is checked.
    std::array<Coordinates, 3> d;
    for (int x = 0; x < 3; ++x) {
        d[0][x] = b[x] - a[x];
        d[1][x] = c[x] - a[x];
        d[2][x] = e[x] - a[x];
    }
    std::array<int, 3> row{}, column{};
    for (int i = 0; i < 3; ++i) {
        double largest = std::max({std::fabs(d[i][0]), std::fabs(d[i][1]), std::fabs(d[i][2])});
        // Differences of finite doubles are 0 exactly when the two are
        // equal: two of the points are one.
        if (largest == 0)
            return 0;
        if (!std::isfinite(largest))
            return std::nullopt;
        row[i] = -std::ilogb(largest);
    }
    for (int x = 0; x < 3; ++x) {
        int most = INT_MIN;
        for (int i = 0; i < 3; ++i)
            if (d[i][x] != 0)
                most = std::max(most, std::ilogb(d[i][x]) + row[i]);
        // All four points on one plane of constant coordinate.
        if (most == INT_MIN)
            return 0;
        column[x] = -most;
    }
    for (int i = 0; i < 3; ++i)
        for (int x = 0; x < 3; ++x) {
            d[i][x] = std::ldexp(d[i][x], row[i] + column[x]);
            if (d[i][x] != 0 && std::fabs(d[i][x]) < DBL_MIN)
                return std::nullopt;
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

double distance(const Coordinates& a, const Coordinates& b) {
    return std::max({std::fabs(a[0] - b[0]), std::fabs(a[1] - b[1]), std::fabs(a[2] - b[2])});
}

}  // namespace

std::optional<int> scaledOrientationFilter(const Coordinates& p, const Coordinates& q, const Coordinates& r,
                                           const Coordinates& s) {
    // The differences are taken from the point nearest the others (the
    // least median distance to them): from a far point, every difference
    // to a cluster rounds to nearly the same vector, and the cluster's
    // shape is lost; from a point of the cluster only the one difference
    // to the far point is long. The orientation is alternating: taking
    // the k-th point first is a cycle of k + 1 points, sign (-1)^k.
    const std::array<const Coordinates*, 4> at = {&p, &q, &r, &s};
    std::array<std::array<double, 4>, 4> apart{};
    for (int i = 0; i < 4; ++i)
        for (int j = i + 1; j < 4; ++j)
            apart[i][j] = apart[j][i] = distance(*at[i], *at[j]);
    int base = 0;
    double least = HUGE_VAL;
    for (int i = 0; i < 4; ++i) {
        std::array<double, 3> others;
        for (int j = 0, n = 0; j < 4; ++j)
            if (j != i)
                others[n++] = apart[i][j];
        std::sort(others.begin(), others.end());
        if (others[1] < least) {
            least = others[1];
            base = i;
        }
    }
    std::array<const Coordinates*, 3> rest;
    for (int j = 0, n = 0; j < 4; ++j)
        if (j != base)
            rest[n++] = at[j];
    std::optional<int> sign = scaledDeterminantSign(*at[base], *rest[0], *rest[1], *rest[2]);
    if (sign && base % 2 == 1)
        *sign = -*sign;
    return sign;
}

int orientationWhereUncertain(const Coordinates& p, const Coordinates& q, const Coordinates& r,
                              const Coordinates& s) {
    if (std::optional<int> sign = scaledOrientationFilter(p, q, r, s))
        return *sign;
    return static_cast<int>(CGAL::orientation(Kernel::Point_3(p[0], p[1], p[2]), Kernel::Point_3(q[0], q[1], q[2]),
                                              Kernel::Point_3(r[0], r[1], r[2]), Kernel::Point_3(s[0], s[1], s[2])));
}

}  // namespace hullpeel
