// The interval pass decides almost every sign: on the decimal grid the
// rows are integers, and a determinant near zero is what the exact pass
// is for (points on a common facet, lattice points).
#include "space/exact_orientation_nd.h"

#include "space/four_axes_filter.h"

#include <CGAL/Gmpq.h>
#include <CGAL/Interval_nt.h>

#include <array>
#include <cmath>
#include <utility>

namespace hullpeel {

namespace {

using Interval = CGAL::Interval_nt<false>;

bool certain(const Interval& x) { return x.inf() > 0 || x.sup() < 0; }

template <class Number>
using Square = std::array<std::array<Number, kMostAxes>, kMostAxes>;

// Brings the first `rows` rows of m (`columns` >= rows columns read) to
// echelon form on intervals, the largest pivot first; false when some
// pivot's sign is uncertain (the exact pass decides). `parity` is -1 after
// an odd count of row swaps.
bool intervalEchelon(Square<Interval>& m, size_t rows, size_t columns, int& parity) {
    parity = 1;
    for (size_t col = 0; col < rows; ++col) {
        size_t pivot = col;
        double best = -1;
        for (size_t r = col; r < rows; ++r) {
            double magnitude = std::fabs(CGAL::to_double(m[r][col]));
            if (magnitude > best) {
                best = magnitude;
                pivot = r;
            }
        }
        if (!certain(m[pivot][col]))
            return false;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            parity = -parity;
        }
        for (size_t r = col + 1; r < rows; ++r) {
            Interval factor = m[r][col] / m[col][col];
            for (size_t c = col + 1; c < columns; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    return true;
}

// The same in rationals, the first nonzero pivot first; false when a
// column has none (the determinant is 0).
bool exactEchelon(Square<CGAL::Gmpq>& m, size_t size, int& parity) {
    parity = 1;
    for (size_t col = 0; col < size; ++col) {
        size_t pivot = col;
        while (pivot < size && m[pivot][col] == 0)
            ++pivot;
        if (pivot == size)
            return false;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            parity = -parity;
        }
        for (size_t r = col + 1; r < size; ++r) {
            if (m[r][col] == 0)
                continue;
            CGAL::Gmpq factor = m[r][col] / m[col][col];
            for (size_t c = col + 1; c < size; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    return true;
}

// The sign of the rational echelon form's determinant: its pivots' signs.
int echelonSign(const Square<CGAL::Gmpq>& m, size_t size, int parity) {
    int sign = parity;
    for (size_t col = 0; col < size; ++col)
        if (m[col][col] < 0)
            sign = -sign;
    return sign;
}

// The echelon form's determinant: the product of the pivots.
template <class Number>
Number echelonProduct(const Square<Number>& m, size_t size, int parity) {
    Number value(1);
    if (parity < 0)
        value = -value;
    for (size_t col = 0; col < size; ++col)
        value *= m[col][col];
    return value;
}

int intervalSign(std::span<const double* const> points, std::span<const uint32_t> axes) {
    const size_t k = axes.size();
    Square<Interval> m;
    for (size_t r = 0; r < k; ++r)
        for (size_t c = 0; c < k; ++c)
            m[r][c] = Interval(points[r + 1][axes[c]]) - Interval(points[0][axes[c]]);
    int parity = 1;
    if (!intervalEchelon(m, k, k, parity))
        return 0;
    int sign = parity;
    for (size_t col = 0; col < k; ++col)
        if (m[col][col].sup() < 0)
            sign = -sign;
    return sign;
}

int exactSign(std::span<const double* const> points, std::span<const uint32_t> axes) {
    const size_t k = axes.size();
    Square<CGAL::Gmpq> m;
    for (size_t r = 0; r < k; ++r)
        for (size_t c = 0; c < k; ++c)
            m[r][c] = CGAL::Gmpq(points[r + 1][axes[c]]) - CGAL::Gmpq(points[0][axes[c]]);
    int parity = 1;
    if (!exactEchelon(m, k, parity))
        return 0;
    return echelonSign(m, k, parity);
}

}  // namespace

int orientationOnAxes(std::span<const double* const> points, std::span<const uint32_t> axes) {
    if (axes.size() == 4)
        if (int sign = filteredSignOnFourAxes(points, axes))
            return sign;
    {
        CGAL::Protect_FPU_rounding<true> upward;
        if (int sign = intervalSign(points, axes))
            return sign;
    }
    return exactSign(points, axes);
}

int differenceDotSign(std::span<const double> h, const double* a, const double* b, std::span<const uint32_t> axes) {
    {
        CGAL::Protect_FPU_rounding<true> upward;
        Interval sum(0);
        for (size_t i = 0; i < axes.size(); ++i)
            sum += Interval(h[i]) * (Interval(a[axes[i]]) - Interval(b[axes[i]]));
        if (certain(sum))
            return sum.inf() > 0 ? 1 : -1;
    }
    CGAL::Gmpq sum(0);
    for (size_t i = 0; i < axes.size(); ++i)
        sum += CGAL::Gmpq(h[i]) * (CGAL::Gmpq(a[axes[i]]) - CGAL::Gmpq(b[axes[i]]));
    return sum > 0 ? 1 : sum < 0 ? -1 : 0;
}

namespace {

// The determinant of the first `size` rows and columns of m, enclosed;
// false when a pivot's sign is uncertain.
bool intervalDeterminant(Square<Interval> m, size_t size, Interval& value) {
    int parity = 1;
    if (!intervalEchelon(m, size, size, parity))
        return false;
    value = echelonProduct(m, size, parity);
    return true;
}

CGAL::Gmpq exactDeterminant(Square<CGAL::Gmpq> m, size_t size) {
    int parity = 1;
    if (!exactEchelon(m, size, parity))
        return CGAL::Gmpq(0);
    return echelonProduct(m, size, parity);
}

}  // namespace

// The orientation of rows a_0..a_{k-1} and q is det [a_1 - a_0; ...; q - a_0],
// by the last row's expansion the sum over j of (q - a_0)_j times the
// cofactor C_j = (-1)^(k-1+j) det(the first k-1 rows without column j).
namespace {

// The cofactors at once: they are the null vector n of the k - 1 rows
// (n_{k-1} = 1, by one elimination and back substitution) times the last
// one, det of the first k - 1 columns. A k-th of the work of k minors; false
// when a pivot's sign is uncertain.
bool cofactorsByElimination(std::span<const double* const> rows, std::span<const uint32_t> axes,
                            HyperplaneForm& form) {
    const size_t k = axes.size();
    Square<Interval> m;
    for (size_t r = 0; r + 1 < k; ++r)
        for (size_t c = 0; c < k; ++c)
            m[r][c] = Interval(rows[r + 1][axes[c]]) - Interval(rows[0][axes[c]]);
    int parity = 1;
    if (!intervalEchelon(m, k - 1, k, parity))
        return false;
    Interval last = echelonProduct(m, k - 1, parity);
    std::array<Interval, kMostAxes> n;
    n[k - 1] = Interval(1);
    for (size_t j = k - 1; j-- > 0;) {
        Interval sum(0);
        for (size_t c = j + 1; c < k; ++c)
            sum += m[j][c] * n[c];
        n[j] = -sum / m[j][j];
    }
    for (size_t j = 0; j < k; ++j) {
        Interval value = last * n[j];
        form.low[j] = value.inf();
        form.high[j] = value.sup();
    }
    return true;
}

}  // namespace

HyperplaneForm hyperplaneFormOf(std::span<const double* const> rows, std::span<const uint32_t> axes) {
    const size_t k = axes.size();
    HyperplaneForm form{};
    for (size_t i = 0; i < k; ++i)
        form.rows[i] = rows[i];
    CGAL::Protect_FPU_rounding<true> upward;
    form.usable = true;
    if (cofactorsByElimination(rows, axes, form))
        return form;
    for (size_t j = 0; j < k; ++j) {
        Square<Interval> minor;
        for (size_t r = 0; r + 1 < k; ++r)
            for (size_t c = 0, mc = 0; c < k; ++c)
                if (c != j)
                    minor[r][mc++] = Interval(rows[r + 1][axes[c]]) - Interval(rows[0][axes[c]]);
        Interval value;
        if (!intervalDeterminant(minor, k - 1, value)) {
            Square<CGAL::Gmpq> exact;
            for (size_t r = 0; r + 1 < k; ++r)
                for (size_t c = 0, mc = 0; c < k; ++c)
                    if (c != j)
                        exact[r][mc++] = CGAL::Gmpq(rows[r + 1][axes[c]]) - CGAL::Gmpq(rows[0][axes[c]]);
            std::pair<double, double> enclosed = CGAL::to_interval(exactDeterminant(exact, k - 1));
            value = Interval(enclosed.first, enclosed.second);
        }
        if ((k - 1 + j) % 2 == 1)
            value = -value;
        form.low[j] = value.inf();
        form.high[j] = value.sup();
    }
    return form;
}

bool hyperplaneFormIfIndependent(std::span<const double* const> rows, std::span<const uint32_t> axes,
                                 HyperplaneForm& form) {
    const size_t k = axes.size();
    for (size_t i = 0; i < k; ++i)
        form.rows[i] = rows[i];
    CGAL::Protect_FPU_rounding<true> upward;
    form.usable = cofactorsByElimination(rows, axes, form);
    return form.usable;
}

HyperplaneForm withFirstTwoSwapped(const HyperplaneForm& form) {
    HyperplaneForm swapped = form;
    std::swap(swapped.rows[0], swapped.rows[1]);
    for (size_t j = 0; j < kMostAxes; ++j) {
        swapped.low[j] = -form.high[j];
        swapped.high[j] = -form.low[j];
    }
    return swapped;
}

bool certainlyLowerAlong(const HyperplaneForm& form, const double* a, const double* b,
                         std::span<const uint32_t> axes) {
    if (!form.usable)
        return false;
    CGAL::Protect_FPU_rounding<true> upward;
    Interval sum(0);
    for (size_t i = 0; i < axes.size(); ++i)
        sum += Interval(form.low[i], form.high[i]) * (Interval(b[axes[i]]) - Interval(a[axes[i]]));
    return sum.sup() < 0;
}

int formSignRoundedUp(const HyperplaneForm& form, const double* q, std::span<const uint32_t> axes) {
    const size_t k = axes.size();
    if (form.usable) {
        Interval sum(0);
        for (size_t i = 0; i < k; ++i)
            sum += Interval(form.low[i], form.high[i]) * (Interval(q[axes[i]]) - Interval(form.rows[0][axes[i]]));
        if (certain(sum))
            return sum.inf() > 0 ? 1 : -1;
    }
    // A q at one of the rows (a point on its own facet) needs no rationals.
    for (size_t i = 0; i < k; ++i) {
        size_t same = 0;
        while (same < k && q[axes[same]] == form.rows[i][axes[same]])
            ++same;
        if (same == k)
            return 0;
    }
    std::array<const double*, kMostAxes + 1> points;
    for (size_t i = 0; i < k; ++i)
        points[i] = form.rows[i];
    points[k] = q;
    return orientationOnAxes(std::span<const double* const>(points.data(), k + 1), axes);
}

int formSign(const HyperplaneForm& form, const double* q, std::span<const uint32_t> axes) {
    CGAL::Protect_FPU_rounding<true> upward;
    return formSignRoundedUp(form, q, axes);
}

}  // namespace hullpeel
