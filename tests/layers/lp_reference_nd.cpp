/*
 * Peels the rows into layers, solving one exact feasibility problem for each row left in a round.
 * lpLayersNd asks lpInHull about each unassigned row against the others, and those it rejects get
 * the round's number. lpInHull moves the query to the origin and hands the rows over as columns,
 * and feasible pivots a tableau of rationals. The coordinates must be finite, as a rational holds
 * neither infinity nor NaN.
 */
#include "lp_reference_nd.h"

#include <gmpxx.h>

#include <algorithm>
#include <limits>

namespace layers_check {

namespace {

// Feasibility of sum_i l_i (r_i - q) = 0, sum_i l_i = 1, l >= 0: phase one
// with an artificial variable a row, whose sum is driven to zero or not.
bool feasible(const std::vector<std::vector<mpq_class>>& columns, size_t dimension) {
    const size_t rowsCount = dimension + 1;
    const size_t m = columns.size();
    const size_t width = m + rowsCount;  // the variables, then the artificials
    std::vector<std::vector<mpq_class>> t(rowsCount, std::vector<mpq_class>(width + 1));
    for (size_t r = 0; r < rowsCount; ++r) {
        for (size_t j = 0; j < m; ++j)
            t[r][j] = columns[j][r];
        t[r][m + r] = 1;
        // Only the row of the weights' sum gets 1, so the artificials start as a valid basis with
        // values 0, ..., 0, 1.
        t[r][width] = r == dimension ? 1 : 0;  // the right-hand sides, none negative
    }
    std::vector<size_t> basis(rowsCount);
    for (size_t r = 0; r < rowsCount; ++r)
        basis[r] = m + r;
    // Reduced costs of minimizing the artificials' sum.
    std::vector<mpq_class> cost(width + 1, 0);
    // The artificials' own reduced costs start at 1 - 1 = 0 and are skipped. For rows -1 and 1
    // with q = 0, the variables' costs start at 0 and -2 and the last entry at -1; two pivots
    // bring that entry to 0, with weights 1/2 each.
    for (size_t r = 0; r < rowsCount; ++r)
        for (size_t j = 0; j <= width; ++j)
            if (j < m || j == width)
                cost[j] -= t[r][j];
    for (;;) {
        size_t enter = width;
        for (size_t j = 0; j < width && enter == width; ++j)
            if (cost[j] < 0)
                enter = j;
        if (enter == width)
            break;
        size_t leave = rowsCount;
        mpq_class best;
        for (size_t r = 0; r < rowsCount; ++r) {
            if (t[r][enter] <= 0)
                continue;
            mpq_class ratio = t[r][width] / t[r][enter];
            if (leave == rowsCount || ratio < best || (ratio == best && basis[r] < basis[leave])) {
                best = ratio;
                leave = r;
            }
        }
        if (leave == rowsCount)
            break;  // unbounded cannot happen in phase one; stop safely
        // A copy, since the loop below divides this very entry, and a reference would turn to 1
        // partway along the row.
        mpq_class pivot = t[leave][enter];
        for (mpq_class& v : t[leave])
            v /= pivot;
        for (size_t r = 0; r < rowsCount; ++r) {
            if (r == leave || t[r][enter] == 0)
                continue;
            mpq_class factor = t[r][enter];
            for (size_t j = 0; j <= width; ++j)
                t[r][j] -= factor * t[leave][j];
        }
        mpq_class factor = cost[enter];
        for (size_t j = 0; j <= width; ++j)
            cost[j] -= factor * t[leave][j];
        basis[leave] = enter;
    }
    return cost[width] == 0;  // minus the artificials' sum at the optimum
}

bool equalRows(const double* a, const double* b, size_t dimension) { return std::equal(a, a + dimension, b); }

}  // namespace

bool lpInHull(std::span<const double> rows, size_t dimension, const double* q) {
    std::vector<std::vector<mpq_class>> columns;
    for (size_t i = 0; i * dimension < rows.size(); ++i) {
        std::vector<mpq_class> column(dimension + 1);
        for (size_t a = 0; a < dimension; ++a)
            column[a] = mpq_class(rows[i * dimension + a]) - mpq_class(q[a]);
        column[dimension] = 1;
        columns.push_back(std::move(column));
    }
    // With no other rows there is nothing to combine, so a lone point counts as outside and
    // becomes a corner.
    return !columns.empty() && feasible(columns, dimension);
}

std::vector<uint32_t> lpLayersNd(std::span<const double> rows, size_t dimension) {
    const size_t n = rows.size() / dimension;
    constexpr uint32_t none = std::numeric_limits<uint32_t>::max();
    std::vector<uint32_t> layers(n, none);
    for (uint32_t layer = 0;; ++layer) {
        std::vector<size_t> left;
        for (size_t i = 0; i < n; ++i)
            if (layers[i] == none)
                left.push_back(i);
        if (left.empty())
            return layers;
        std::vector<size_t> corners;
        for (size_t i : left) {
            const double* p = rows.data() + i * dimension;
            std::vector<double> others;
            // Copies of p are left out too: with one kept, p would be a combination of weight one,
            // and the copies would never get a layer. Rows 0, 1, 1, 2 in one dimension get layers
            // 0, 1, 1, 0.
            for (size_t j : left)
                if (!equalRows(rows.data() + j * dimension, p, dimension))
                    others.insert(others.end(), rows.begin() + static_cast<std::ptrdiff_t>(j * dimension),
                                  rows.begin() + static_cast<std::ptrdiff_t>((j + 1) * dimension));
            if (!lpInHull(others, dimension, p))
                corners.push_back(i);
        }
        for (size_t i : corners)
            layers[i] = layer;
    }
}

}  // namespace layers_check
