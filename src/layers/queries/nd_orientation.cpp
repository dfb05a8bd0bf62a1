/*
 * Decides on which side of a facet's hyperplane a query lies, by intervals first and rationals
 * when they fail. facetPlane computes the normal once per facet, as interval cofactors; sideOf
 * then needs one dot product per query and turns to exactSide when that interval does not exclude
 * 0. An empty normal sends queries to the exact path. Both functions must run under the rounding
 * of a SidesGuard, or the intervals might not contain the true values.
 */
#include "queries/nd_orientation.h"

#include <CGAL/Gmpq.h>

#include <algorithm>
#include <optional>
#include <utility>

namespace hullpeel {

namespace {

using Interval = NormalInterval;

// The determinant of a square matrix of intervals by elimination; nothing
// when a pivot cannot be told from 0 (then only the exact sign serves).
std::optional<Interval> intervalDeterminant(std::vector<std::vector<Interval>> a) {
    const size_t n = a.size();
    Interval det(1);
    for (size_t c = 0; c < n; ++c) {
        size_t pivot = n;
        double widest = 0;
        bool allZero = true;
        for (size_t r = c; r < n; ++r) {
            const Interval& v = a[r][c];
            if (v.inf() != 0 || v.sup() != 0)
                allZero = false;
            if (v.inf() > 0 || v.sup() < 0) {
                // The best pivot is the one whose nearer end is farthest from 0: [2, 3] counts 2
                // and beats [-9, -1], which counts 1.
                double size = std::min(std::abs(v.inf()), std::abs(v.sup()));
                if (pivot == n || size > widest) {
                    pivot = r;
                    widest = size;
                }
            }
        }
        // A column of exact zeros proves the determinant is 0; one that merely may be zero gives
        // no answer below.
        if (allZero)
            return Interval(0);
        if (pivot == n)
            return std::nullopt;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            det = -det;
        }
        det *= a[c][c];
        for (size_t r = c + 1; r < n; ++r) {
            if (a[r][c].inf() == 0 && a[r][c].sup() == 0)
                continue;
            Interval f = a[r][c] / a[c][c];
            for (size_t k = c; k < n; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    return det;
}

int exactSide(const FacetPlane& plane, const double* q, size_t m) {
    const double* p1 = plane.vertices[0];
    std::vector<std::vector<CGAL::Gmpq>> a(m, std::vector<CGAL::Gmpq>(m));
    for (size_t r = 0; r + 1 < m; ++r)
        for (size_t k = 0; k < m; ++k)
            a[r][k] = CGAL::Gmpq(plane.vertices[r + 1][k]) - CGAL::Gmpq(p1[k]);
    for (size_t k = 0; k < m; ++k)
        a[m - 1][k] = CGAL::Gmpq(q[k]) - CGAL::Gmpq(p1[k]);
    int sign = 1;
    for (size_t c = 0; c < m; ++c) {
        // In exact arithmetic every nonzero pivot serves, so the first is taken.
        size_t pivot = c;
        while (pivot < m && a[pivot][c] == 0)
            ++pivot;
        // No pivot means the determinant is exactly 0.
        if (pivot == m)
            return 0;
        if (pivot != c) {
            std::swap(a[pivot], a[c]);
            sign = -sign;
        }
        // Just the sign is wanted, so the pivots' signs are multiplied and their sizes ignored.
        if (a[c][c] < 0)
            sign = -sign;
        for (size_t r = c + 1; r < m; ++r) {
            if (a[r][c] == 0)
                continue;
            CGAL::Gmpq f = a[r][c] / a[c][c];
            for (size_t k = c; k < m; ++k)
                a[r][k] -= f * a[c][k];
        }
    }
    return sign;
}

}  // namespace

FacetPlane facetPlane(std::vector<const double*> vertices, size_t m) {
    // The plane keeps pointers to the vertices, not copies, so their coordinates must outlive it.
    FacetPlane plane{std::move(vertices), {}};
    const double* p1 = plane.vertices[0];
    // The rows p_j - p1 (j = 2..m); the normal's entry k is the cofactor of
    // the last row's column k: (-1)^(m-1+k) times the minor without column k.
    std::vector<std::vector<Interval>> differences(m - 1, std::vector<Interval>(m));
    for (size_t r = 0; r + 1 < m; ++r)
        for (size_t k = 0; k < m; ++k)
            differences[r][k] = Interval(plane.vertices[r + 1][k]) - Interval(p1[k]);
    std::vector<Interval> normal(m);
    for (size_t k = 0; k < m; ++k) {
        std::vector<std::vector<Interval>> minor(m - 1, std::vector<Interval>(m - 1));
        for (size_t r = 0; r + 1 < m; ++r)
            for (size_t c = 0, to = 0; c < m; ++c)
                if (c != k)
                    minor[r][to++] = differences[r][c];
        std::optional<Interval> det = m == 1 ? Interval(1) : intervalDeterminant(std::move(minor));
        // One unbounded cofactor spoils the whole normal, which therefore stays empty.
        if (!det)
            return plane;
        // For m = 3 the signs run +, -, +; for m = 4 they run -, +, -, +.
        normal[k] = (m - 1 + k) % 2 == 0 ? *det : -*det;
    }
    plane.normal = std::move(normal);
    return plane;
}

int sideOf(const FacetPlane& plane, const double* q, size_t m) {
    if (!plane.normal.empty()) {
        const double* p1 = plane.vertices[0];
        Interval sum(0);
        for (size_t k = 0; k < m; ++k)
            sum += plane.normal[k] * (Interval(q[k]) - Interval(p1[k]));
        // An interval that touches or spans 0 decides nothing, and control falls through.
        if (sum.inf() > 0)
            return 1;
        if (sum.sup() < 0)
            return -1;
    }
    // A query at a vertex (a data point at its own layer) needs no rationals.
    for (size_t j = 0; j < m; ++j)
        if (std::equal(q, q + m, plane.vertices[j]))
            return 0;
    return exactSide(plane, q, m);
}

}  // namespace hullpeel
