#include "space/hull_lp.h"

#include <algorithm>
#include <cmath>

namespace hullpeel {
namespace {

// Tolerances on points of magnitude about 1: a wrong answer costs a
// failed certificate (the row goes to the certified hull), not a layer.
constexpr double kZeroOptimum = 1e-9;
constexpr double kPriceBelow = -1e-11;
constexpr double kPivotAbove = 1e-9;
constexpr uint32_t kArtificial = 0x80000000u;
constexpr size_t kWindow = kAlongBlock;

struct Tableau {
    size_t m = 0;  // d + 1 equations
    double inverse[kMostBasis][kMostBasis]{};
    double value[kMostBasis]{};
    uint32_t basis[kMostBasis]{};
};

struct Columns {
    const AxisRows& points;
    size_t d;
    // Point j's column [p_j, 1] times the basis inverse, into w.
    void times(const Tableau& t, uint32_t j, double* w) const {
        double p[kMostAxes];
        for (size_t a = 0; a < d; ++a)
            p[a] = points.at(j, a);
        for (size_t i = 0; i < t.m; ++i) {
            double sum = t.inverse[i][d];
            for (size_t a = 0; a < d; ++a)
                sum += t.inverse[i][a] * p[a];
            w[i] = sum;
        }
    }
};

void pivot(Tableau& t, size_t r, const double* w, uint32_t entering) {
    const double scale = 1.0 / w[r];
    for (size_t k = 0; k < t.m; ++k)
        t.inverse[r][k] *= scale;
    t.value[r] *= scale;
    for (size_t i = 0; i < t.m; ++i) {
        if (i == r || w[i] == 0)
            continue;
        for (size_t k = 0; k < t.m; ++k)
            t.inverse[i][k] -= w[i] * t.inverse[r][k];
        t.value[i] = std::max(0.0, t.value[i] - w[i] * t.value[r]);
    }
    t.basis[r] = entering;
}

// The basis's rows as the first d + 1 columns of `a`, each with a 1
// below (the weights sum to 1); false when one is missing or `skip`.
template <size_t Width>
bool basisColumns(const Columns& c, const std::array<uint32_t, kMostBasis>& basis, size_t count, uint32_t skip,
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
template <size_t Width>
bool pivotRow(double (&a)[kMostBasis][Width], size_t col, size_t m) {
    size_t best = col;
    for (size_t row = col + 1; row < m; ++row)
        if (std::fabs(a[row][col]) > std::fabs(a[best][col]))
            best = row;
    if (std::fabs(a[best][col]) < 1e-12)
        return false;
    std::swap(a[best], a[col]);
    return true;
}

// The warm basis's simplex holds q (in floating point), or false.
bool warmHolds(const Columns& c, const double* b, const std::array<uint32_t, kMostBasis>& warm, size_t count,
               uint32_t skip) {
    const size_t m = c.d + 1;
    double a[kMostBasis][kMostBasis + 1];
    if (!basisColumns(c, warm, count, skip, a))
        return false;
    for (size_t row = 0; row < m; ++row)
        a[row][m] = b[row];
    for (size_t col = 0; col < m; ++col) {
        if (!pivotRow(a, col, m))
            return false;
        for (size_t row = col + 1; row < m; ++row) {
            const double f = a[row][col] / a[col][col];
            for (size_t k = col; k <= m; ++k)
                a[row][k] -= f * a[col][k];
        }
    }
    for (size_t col = m; col-- > 0;) {
        double sum = a[col][m];
        for (size_t k = col + 1; k < m; ++k)
            sum -= a[col][k] * a[k][m];
        a[col][m] = sum / a[col][col];
        if (a[col][m] < -1e-12)
            return false;
    }
    return true;
}

// The inverse of the m columns a[., 0, m) into t.inverse, by Gauss-Jordan
// with partial pivoting on a[., m, 2m); false when (nearly) singular.
bool invertInto(double (&a)[kMostBasis][2 * kMostBasis], size_t m, Tableau& t) {
    for (size_t row = 0; row < m; ++row)
        for (size_t k = 0; k < m; ++k)
            a[row][m + k] = row == k ? 1.0 : 0.0;
    for (size_t col = 0; col < m; ++col) {
        if (!pivotRow(a, col, m))
            return false;
        const double scale = 1.0 / a[col][col];
        for (size_t k = 0; k < 2 * m; ++k)
            a[col][k] *= scale;
        for (size_t row = 0; row < m; ++row) {
            if (row == col || a[row][col] == 0)
                continue;
            const double f = a[row][col];
            for (size_t k = 0; k < 2 * m; ++k)
                a[row][k] -= f * a[col][k];
        }
    }
    t.m = m;
    for (size_t i = 0; i < m; ++i)
        for (size_t k = 0; k < m; ++k)
            t.inverse[i][k] = a[i][m + k];
    return true;
}

// Phase one started from where a neighbour's outside program ended: its
// d real columns (a face near q) and one artificial column, q less their
// centroid, at weights 1/d and 1 (every weight >= 0). A corner's program
// started so takes about 6 pivots, not 19 (5-d uniform rows).
bool endedTableau(const Columns& c, const double* b, const std::array<uint32_t, kMostBasis>& ended, size_t count,
                  uint32_t skip, Tableau& t) {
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
    if (!invertInto(a, m, t))
        return false;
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
bool warmTableau(const Columns& c, const double* b, const std::array<uint32_t, kMostBasis>& basis, size_t count,
                 uint32_t skip, Tableau& t) {
    const size_t m = c.d + 1;
    double a[kMostBasis][2 * kMostBasis];
    if (!basisColumns(c, basis, count, skip, a) || !invertInto(a, m, t))
        return false;
    for (size_t i = 0; i < m; ++i) {
        double sum = 0;
        for (size_t k = 0; k < m; ++k)
            sum += t.inverse[i][k] * b[k];
        t.value[i] = sum;
        t.basis[i] = basis[i];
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

// Pivots every artificial column left at zero out of the basis.
bool realBasis(Tableau& t, const Columns& c, size_t count, uint32_t skip) {
    double w[kMostBasis];
    for (size_t r = 0; r < t.m; ++r) {
        if (!(t.basis[r] & kArtificial))
            continue;
        uint32_t chosen = kArtificial;
        double largest = 1e-7;
        for (uint32_t j = 0; j < count; ++j) {
            if (j == skip || std::find(t.basis, t.basis + t.m, j) != t.basis + t.m)
                continue;
            c.times(t, j, w);
            if (std::fabs(w[r]) > largest) {
                largest = std::fabs(w[r]);
                chosen = j;
            }
        }
        if (chosen == kArtificial)
            return false;
        c.times(t, chosen, w);
        pivot(t, r, w, chosen);
    }
    return true;
}

}  // namespace

LpProposal proposeInHull(const AxisRows& points, const double* q, uint32_t skip,
                         std::span<const std::array<uint32_t, kMostBasis>> warm,
                         const std::array<uint32_t, kMostBasis>* ended) {
    LpProposal out;
    const size_t d = points.d;
    const size_t count = points.count;
    const Columns c{points, d};
    double b[kMostBasis];
    std::copy(q, q + d, b);
    b[d] = 1.0;
    for (const auto& basis : warm)
        if (warmHolds(c, b, basis, count, skip)) {
            out.kind = LpProposal::inside;
            out.basis = basis;
            return out;
        }
    Tableau t;
    t.m = d + 1;
    const bool warmStart = (ended && endedTableau(c, b, *ended, count, skip, t)) ||
                           (!warm.empty() && warmTableau(c, b, warm[0], count, skip, t));
    for (size_t i = 0; i < t.m && !warmStart; ++i) {
        const double sign = b[i] < 0 ? -1.0 : 1.0;
        t.inverse[i][i] = sign;
        t.value[i] = std::fabs(b[i]);
        t.basis[i] = kArtificial | static_cast<uint32_t>(i);
    }
    double y[kMostBasis];
    double w[kMostBasis];
    double dots[kWindow];
    size_t start = 0;
    for (size_t iteration = 0;; ++iteration) {
        if (iteration > 40 * t.m)
            return out;
        // No artificial column left: q's weights are found, and a pass
        // proving that no column prices below 0 (y is 0) would be wasted;
        // it took a third of the pricing's windows.
        if (std::none_of(t.basis, t.basis + t.m, [](uint32_t j) { return (j & kArtificial) != 0; }))
            break;
        for (size_t k = 0; k < t.m; ++k) {
            double sum = 0;
            for (size_t i = 0; i < t.m; ++i)
                if (t.basis[i] & kArtificial)
                    sum += t.inverse[i][k];
            y[k] = sum;
        }
        // Partial pricing: the most negative reduced cost -y . [p_j, 1]
        // in the next window of columns that has one (a whole pass
        // without one is the optimum). Rows hold a few thousand points:
        // a window costs a fraction of a pass and finds a good column.
        uint32_t entering = kArtificial;
        size_t cursor = start;
        for (size_t scanned = 0; scanned < count && entering == kArtificial;) {
            const size_t n = std::min({kWindow, count - cursor, count - scanned});
            // Most windows price nothing below 0; in the others the
            // column is the first whose price is the window's lowest.
            const double top = alongBlock(points, y, y[d], cursor, n, dots);
            double best = -kPriceBelow;
            if (top > best) {
                const size_t at = static_cast<size_t>(std::find(dots, dots + n, top) - dots);
                if (at < n && cursor + at != skip)
                    entering = static_cast<uint32_t>(cursor + at);
                else
                    for (size_t k = 0; k < n; ++k)
                        if (dots[k] > best && cursor + k != skip) {
                            best = dots[k];
                            entering = static_cast<uint32_t>(cursor + k);
                        }
            }
            scanned += n;
            cursor = (cursor + n) % count;
        }
        if (entering == kArtificial)
            break;
        start = cursor;
        c.times(t, entering, w);
        size_t leaving = t.m;
        double ratio = 0;
        for (size_t i = 0; i < t.m; ++i) {
            if (w[i] <= kPivotAbove)
                continue;
            const double r = t.value[i] / w[i];
            const bool artificialTie =
                leaving < t.m && r == ratio && (t.basis[i] & kArtificial) && !(t.basis[leaving] & kArtificial);
            if (leaving == t.m || r < ratio || artificialTie) {
                leaving = i;
                ratio = r;
            }
        }
        if (leaving == t.m)
            return out;
        pivot(t, leaving, w, entering);
    }
    double infeasibility = 0;
    for (size_t i = 0; i < t.m; ++i)
        if (t.basis[i] & kArtificial)
            infeasibility += t.value[i];
    if (infeasibility > kZeroOptimum) {
        out.kind = LpProposal::outside;
        std::copy(y, y + d, out.direction.begin());
        std::copy(t.basis, t.basis + t.m, out.basis.begin());
        return out;
    }
    if (!realBasis(t, c, count, skip))
        return out;
    out.kind = LpProposal::inside;
    std::copy(t.basis, t.basis + t.m, out.basis.begin());
    return out;
}

}  // namespace hullpeel
