// The interval pass decides almost every sign: on the decimal grid the
// rows are integers, and a determinant near zero is what the exact pass
// is for (points on a common facet, lattice points).
#include "space/exact_orientation_nd.h"

#include <CGAL/Gmpq.h>
#include <CGAL/Interval_nt.h>

#include <array>
#include <cmath>
#include <utility>

namespace hullpeel {

namespace {

using Interval = CGAL::Interval_nt<false>;

bool certain(const Interval& x) { return x.inf() > 0 || x.sup() < 0; }

// Gaussian elimination on intervals with the largest pivot; 0 when some
// pivot's sign is uncertain (the exact pass decides).
int intervalSign(std::span<const double* const> points, std::span<const uint32_t> axes) {
    const size_t k = axes.size();
    std::array<std::array<Interval, kMostAxes>, kMostAxes> m;
    for (size_t r = 0; r < k; ++r)
        for (size_t c = 0; c < k; ++c)
            m[r][c] = Interval(points[r + 1][axes[c]]) - Interval(points[0][axes[c]]);
    int sign = 1;
    for (size_t col = 0; col < k; ++col) {
        size_t pivot = col;
        double best = -1;
        for (size_t r = col; r < k; ++r) {
            double size = std::fabs(CGAL::to_double(m[r][col]));
            if (size > best) {
                best = size;
                pivot = r;
            }
        }
        if (!certain(m[pivot][col]))
            return 0;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            sign = -sign;
        }
        if (m[col][col].sup() < 0)
            sign = -sign;
        for (size_t r = col + 1; r < k; ++r) {
            Interval factor = m[r][col] / m[col][col];
            for (size_t c = col + 1; c < k; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    return sign;
}

int exactSign(std::span<const double* const> points, std::span<const uint32_t> axes) {
    const size_t k = axes.size();
    std::array<std::array<CGAL::Gmpq, kMostAxes>, kMostAxes> m;
    for (size_t r = 0; r < k; ++r)
        for (size_t c = 0; c < k; ++c)
            m[r][c] = CGAL::Gmpq(points[r + 1][axes[c]]) - CGAL::Gmpq(points[0][axes[c]]);
    int sign = 1;
    for (size_t col = 0; col < k; ++col) {
        size_t pivot = col;
        while (pivot < k && m[pivot][col] == 0)
            ++pivot;
        if (pivot == k)
            return 0;
        if (pivot != col) {
            std::swap(m[pivot], m[col]);
            sign = -sign;
        }
        if (m[col][col] < 0)
            sign = -sign;
        for (size_t r = col + 1; r < k; ++r) {
            if (m[r][col] == 0)
                continue;
            CGAL::Gmpq factor = m[r][col] / m[col][col];
            for (size_t c = col + 1; c < k; ++c)
                m[r][c] -= factor * m[col][c];
        }
    }
    return sign;
}

}  // namespace

int orientationOnAxes(std::span<const double* const> points, std::span<const uint32_t> axes) {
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

}  // namespace hullpeel
