#include "space/hull_lp_tableau.h"

#include <algorithm>
#include <cmath>

namespace hullpeel {

namespace {

// The basis's rows as the first d + 1 columns of `a`, each with a 1
// below (the weights sum to 1); false when one is missing or `skip`.
template <size_t Width>
bool basisColumns(const LpColumns& c, const std::array<uint32_t, kMostBasis>& basis, size_t count, uint32_t skip,
                  double (&a)[kMostBasis][Width]) {
    for (size_t i = 0; i <= c.d; ++i) {
        if (basis[i] >= count || basis[i] == skip)
            return false;
        for (size_t row = 0; row < c.d; ++row)
            a[row][i] = c.points.at(basis[i], row);
        a[c.d][i] = 1.0;
    }
    return true;
}

// Partial pivoting: the row of column `col`'s largest entry swapped up to
// `col`; false when the basis is (nearly) singular.
// Only the first `used` entries of a row are swapped (the whole rows'
// swap took a fifth of the inversion).
template <size_t Width>
bool pivotRow(double (&a)[kMostBasis][Width], size_t col, size_t m, size_t used) {
    size_t best = col;
    for (size_t row = col + 1; row < m; ++row)
        if (std::fabs(a[row][col]) > std::fabs(a[best][col]))
            best = row;
    if (std::fabs(a[best][col]) < 1e-12)
        return false;
    if (best != col)
        std::swap_ranges(a[best], a[best] + used, a[col]);
    return true;
}

// The inverse of the m columns a[., 0, m) into `inverse`, by Gauss-Jordan
// with partial pivoting on a[., m, 2m); false when (nearly) singular. M,
// when not 0, is m known to the compiler.
template <size_t M>
bool invertIn(double (&a)[kMostBasis][2 * kMostBasis], size_t runM, double (&inverse)[kMostBasis][kMostBasis]) {
    const size_t m = M != 0 ? M : runM;
    for (size_t row = 0; row < m; ++row)
        for (size_t k = 0; k < m; ++k)
            a[row][m + k] = row == k ? 1.0 : 0.0;
    for (size_t col = 0; col < m; ++col) {
        if (!pivotRow(a, col, m, 2 * m))
            return false;
        // The pivot row's entries before `col` are 0 by now.
        const double scale = 1.0 / a[col][col];
#pragma GCC unroll 18
        for (size_t k = col; k < 2 * m; ++k)
            a[col][k] *= scale;
        for (size_t row = 0; row < m; ++row) {
            if (row == col || a[row][col] == 0)
                continue;
            const double f = a[row][col];
#pragma GCC unroll 18
            for (size_t k = col; k < 2 * m; ++k)
                a[row][k] -= f * a[col][k];
        }
    }
    for (size_t i = 0; i < m; ++i)
        for (size_t k = 0; k < m; ++k)
            inverse[i][k] = a[i][m + k];
    return true;
}

// The 4- and 5-d bases with their size fixed, the same arithmetic.
bool invertInto(double (&a)[kMostBasis][2 * kMostBasis], size_t m, double (&inverse)[kMostBasis][kMostBasis]) {
    if (m == 5)
        return invertIn<5>(a, m, inverse);
    if (m == 6)
        return invertIn<6>(a, m, inverse);
    return invertIn<0>(a, m, inverse);
}

// Whether the held simplex can serve q (none of its rows is q's, all are
// points), with its inverse made the first time it is needed.
bool usable(const LpColumns& c, HeldSimplex& held, size_t count, uint32_t skip) {
    const size_t m = c.d + 1;
    if (!held.factored) {
        held.factored = true;
        double a[kMostBasis][2 * kMostBasis];
        held.singular = !basisColumns(c, held.basis, count, UINT32_MAX, a) || !invertInto(a, m, held.inverse);
    }
    return !held.singular && std::find(held.basis.begin(), held.basis.begin() + m, skip) == held.basis.begin() + m;
}

}  // namespace

bool warmHolds(const LpColumns& c, const double* b, HeldSimplex& held, size_t count, uint32_t skip) {
    // The simplex's inverse is made once for all the rows it is tried on
    // (a solve a row took 8 % of the route's time).
    if (!usable(c, held, count, skip))
        return false;
    const size_t m = c.d + 1;
    for (size_t i = 0; i < m; ++i) {
        double weight = 0;
        for (size_t k = 0; k < m; ++k)
            weight += held.inverse[i][k] * b[k];
        if (weight < -1e-12)
            return false;
    }
    return true;
}

// Phase one started from where a neighbour's outside program ended: its
// d real columns (a face near q) and one artificial column, q less their
// centroid, at weights 1/d and 1 (every weight >= 0). Started so, the
// outside programs took 12.8 pivots on average instead of 13.8, and all
// programs 4.15 M windows of pricing instead of 4.42 M (5-d uniform,
// 30000 rows).
bool endedTableau(const LpColumns& c, const double* b, const std::array<uint32_t, kMostBasis>& ended, size_t count,
                  uint32_t skip, LpTableau& t) {
    const size_t m = c.d + 1;
    const size_t r = c.d;
    size_t found = 0;
    double a[kMostBasis][2 * kMostBasis];
    for (size_t i = 0; i < m; ++i) {
        const uint32_t j = ended[i];
        if (j & kArtificial)
            continue;
        if (found == r || j >= count || j == skip)
            return false;
        for (size_t row = 0; row < c.d; ++row)
            a[row][found] = c.points.at(j, row);
        a[c.d][found] = 1.0;
        t.basis[found++] = j;
    }
    if (found != r)
        return false;
    for (size_t row = 0; row < m; ++row) {
        double sum = 0;
        for (size_t i = 0; i < r; ++i)
            sum += a[row][i];
        a[row][r] = b[row] - sum / double(r);
    }
    if (!invertInto(a, m, t.inverse))
        return false;
    t.m = m;
    for (size_t i = 0; i < r; ++i)
        t.value[i] = 1.0 / double(r);
    t.value[r] = 1.0;
    t.basis[r] = kArtificial | static_cast<uint32_t>(r);
    return true;
}

// Phase one started from a basis near q (a neighbour's simplex) instead of
// the artificial columns: one artificial column, the centroid's step to
// q, replaces the corner whose weight reaches 0 first on the way from the
// centroid's weights to q's, which keeps every weight >= 0. The program
// then takes a few pivots instead of about 2(d + 1).
bool warmTableau(const LpColumns& c, const double* b, HeldSimplex& held, size_t count, uint32_t skip, LpTableau& t) {
    if (!usable(c, held, count, skip))
        return false;
    const size_t m = c.d + 1;
    t.m = m;
    for (size_t i = 0; i < m; ++i) {
        double sum = 0;
        for (size_t k = 0; k < m; ++k) {
            t.inverse[i][k] = held.inverse[i][k];
            sum += t.inverse[i][k] * b[k];
        }
        t.value[i] = sum;
        t.basis[i] = held.basis[i];
    }
    const double centroid = 1.0 / double(m);
    size_t leaving = m;
    double reach = -1;
    for (size_t i = 0; i < m; ++i)
        if (t.value[i] < 0) {
            const double at = t.value[i] / (t.value[i] - centroid);
            if (at > reach) {
                reach = at;
                leaving = i;
            }
        }
    if (leaving == m)
        return false;
    // The artificial column's coordinates in the basis: q's weights less
    // the centroid's.
    double w[kMostBasis];
    for (size_t i = 0; i < m; ++i)
        w[i] = t.value[i] - centroid;
    for (size_t i = 0; i < m; ++i)
        if (i != leaving)
            t.value[i] = std::max(0.0, t.value[i] - w[i] * reach);
    const double pivotValue = w[leaving];
    for (size_t k = 0; k < m; ++k)
        t.inverse[leaving][k] /= pivotValue;
    for (size_t i = 0; i < m; ++i) {
        if (i == leaving || w[i] == 0)
            continue;
        for (size_t k = 0; k < m; ++k)
            t.inverse[i][k] -= w[i] * t.inverse[leaving][k];
    }
    t.value[leaving] = reach;
    t.basis[leaving] = kArtificial | static_cast<uint32_t>(leaving);
    return true;
}

}  // namespace hullpeel
