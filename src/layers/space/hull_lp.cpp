#include "space/hull_lp.h"

#include <algorithm>
#include <cmath>

#include "space/hull_lp_tableau.h"

namespace hullpeel {
namespace {

// Tolerances on points of magnitude about 1: a wrong answer costs a
// failed certificate (the row goes to the certified hull), not a layer.
constexpr double kZeroOptimum = 1e-9;
constexpr double kPriceBelow = -1e-11;
constexpr double kPivotAbove = 1e-9;
// Half a block: fewer rows priced for a slightly worse column (uniform
// 4-d, 10^5 rows: 26.6 G instructions against 26.8 G with 32; 10^4 rows
// 1.63 G against 1.62 G).
constexpr size_t kWindow = 64;

// M, when not 0, is the tableau's m known to the compiler (5 and 6: the
// 4- and 5-d routes): the small loops are then unrolled (GCC at -O2 needs
// the pragmas too).
template <size_t M>
void pivot(LpTableau& t, size_t r, const double* w, uint32_t entering) {
    const size_t m = M != 0 ? M : t.m;
    const double scale = 1.0 / w[r];
#pragma GCC unroll 9
    for (size_t k = 0; k < m; ++k)
        t.inverse[r][k] *= scale;
    t.value[r] *= scale;
#pragma GCC unroll 9
    for (size_t i = 0; i < m; ++i) {
        if (i == r || w[i] == 0)
            continue;
#pragma GCC unroll 9
        for (size_t k = 0; k < m; ++k)
            t.inverse[i][k] -= w[i] * t.inverse[r][k];
        t.value[i] = std::max(0.0, t.value[i] - w[i] * t.value[r]);
    }
    t.basis[r] = entering;
}

// LpColumns::times, the same sums in the same order.
template <size_t M>
void timesColumn(const AxisRows& points, const LpTableau& t, uint32_t j, double* w) {
    const size_t m = M != 0 ? M : t.m;
    const size_t d = m - 1;
    double p[kMostAxes]{};  // (unrolled at run-time size, GCC cannot see d <= 8)
#pragma GCC unroll 9
    for (size_t a = 0; a < d; ++a)
        p[a] = points.at(j, a);
#pragma GCC unroll 9
    for (size_t i = 0; i < m; ++i) {
        double sum = t.inverse[i][d];
#pragma GCC unroll 9
        for (size_t a = 0; a < d; ++a)
            sum += t.inverse[i][a] * p[a];
        w[i] = sum;
    }
}

// Pivots every artificial column left at zero out of the basis.
bool realBasis(LpTableau& t, const LpColumns& c, size_t count, uint32_t skip) {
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
        pivot<0>(t, r, w, chosen);
    }
    return true;
}

template <size_t M>
LpProposal proposeIn(const AxisRows& points, const double* q, uint32_t skip, std::span<HeldSimplex> warm,
                     const std::array<uint32_t, kMostBasis>* ended) {
    LpProposal out;
    const size_t d = points.d;
    const size_t count = points.count;
    const LpColumns c{points, d};
    double b[kMostBasis];
    std::copy(q, q + d, b);
    b[d] = 1.0;
    for (HeldSimplex& held : warm)
        if (warmHolds(c, b, held, count, skip)) {
            out.kind = LpProposal::inside;
            out.basis = held.basis;
            return out;
        }
    LpTableau t;
    t.m = d + 1;
    const size_t m = M != 0 ? M : t.m;
    const bool warmStart = (ended && endedTableau(c, b, *ended, count, skip, t)) ||
                           (!warm.empty() && warmTableau(c, b, warm[0], count, skip, t));
    for (size_t i = 0; i < m && !warmStart; ++i) {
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
        if (iteration > 40 * m)
            return out;
        // No artificial column left: q's weights are found, and a pass
        // proving that no column prices below 0 (y is 0) would be wasted;
        // it took a third of the pricing's windows.
        if (std::none_of(t.basis, t.basis + m, [](uint32_t j) { return (j & kArtificial) != 0; }))
            break;
        // Row by row, each y[k] summed in the same order.
        std::fill(y, y + m, 0.0);
        for (size_t i = 0; i < m; ++i)
            if (t.basis[i] & kArtificial)
#pragma GCC unroll 9
                for (size_t k = 0; k < m; ++k)
                    y[k] += t.inverse[i][k];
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
        timesColumn<M>(points, t, entering, w);
        size_t leaving = m;
        double ratio = 0;
#pragma GCC unroll 9
        for (size_t i = 0; i < m; ++i) {
            if (w[i] <= kPivotAbove)
                continue;
            const double r = t.value[i] / w[i];
            const bool artificialTie =
                leaving < m && r == ratio && (t.basis[i] & kArtificial) && !(t.basis[leaving] & kArtificial);
            if (leaving == m || r < ratio || artificialTie) {
                leaving = i;
                ratio = r;
            }
        }
        if (leaving == m)
            return out;
        pivot<M>(t, leaving, w, entering);
    }
    double infeasibility = 0;
    for (size_t i = 0; i < m; ++i)
        if (t.basis[i] & kArtificial)
            infeasibility += t.value[i];
    if (infeasibility > kZeroOptimum) {
        out.kind = LpProposal::outside;
        std::copy(y, y + d, out.direction.begin());
        std::copy(t.basis, t.basis + m, out.basis.begin());
        return out;
    }
    if (!realBasis(t, c, count, skip))
        return out;
    out.kind = LpProposal::inside;
    std::copy(t.basis, t.basis + m, out.basis.begin());
    return out;
}

}  // namespace

// The 4- and 5-d programs with their sizes fixed, the same arithmetic:
// uniform 4-d, 10^4 rows, 1.631 G instructions to 1.595 G.
LpProposal proposeInHull(const AxisRows& points, const double* q, uint32_t skip, std::span<HeldSimplex> warm,
                         const std::array<uint32_t, kMostBasis>* ended) {
    if (points.d == 4)
        return proposeIn<5>(points, q, skip, warm, ended);
    if (points.d == 5)
        return proposeIn<6>(points, q, skip, warm, ended);
    return proposeIn<0>(points, q, skip, warm, ended);
}

}  // namespace hullpeel
