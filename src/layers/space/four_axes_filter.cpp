// Why the bound holds. Each difference is m(1 + e) with |e| <= u, u the
// unit roundoff of the current rounding (2^-53 to nearest, 2^-52 when a
// caller rounds upward). The determinant is taken as 12 minors of two
// rows, 6 products of them and a running sum of 6: each of its 24 terms,
// a product of four differences, passes through 4 roundings of its
// factors, 2 multiplications, 2 subtractions, 1 product and at most 5
// additions, 14 in all. So the floating value is the sum of the true
// terms each times (1 + t) with |t| <= 14u / (1 - 14u), and its error is
// at most that times the sum of the terms' magnitudes, which is at most
// the product of the rows' sums of magnitudes. 40 * 2^-53 covers 28u /
// (1 - 28u) with room for the rounding of the rows' sums and of the bound
// itself. Subnormal results lie outside that model: the filter passes
// when the rows are tiny or huge (the interval pass takes them), which
// keeps every underflow's error far below the bound.
#include "space/four_axes_filter.h"

#include <cmath>

namespace hullpeel {

int filteredSignOnFourAxes(std::span<const double* const> points, std::span<const uint32_t> axes) {
    double m[4][4];
    double product = 1;
    double largest = 0;
    const double* base = points[0];
    for (int r = 0; r < 4; ++r) {
        const double* p = points[static_cast<size_t>(r) + 1];
        double sum = 0;
        for (int c = 0; c < 4; ++c) {
            m[r][c] = p[axes[static_cast<size_t>(c)]] - base[axes[static_cast<size_t>(c)]];
            const double magnitude = std::fabs(m[r][c]);
            sum += magnitude;
            largest = largest > magnitude ? largest : magnitude;
        }
        product *= sum;
    }
    // Not finite, or so small or large that an underflow could matter.
    if (!(largest <= 0x1p250) || !(product >= 0x1p-400))
        return 0;
    const double s0 = m[0][0] * m[1][1] - m[1][0] * m[0][1];
    const double s1 = m[0][0] * m[1][2] - m[1][0] * m[0][2];
    const double s2 = m[0][0] * m[1][3] - m[1][0] * m[0][3];
    const double s3 = m[0][1] * m[1][2] - m[1][1] * m[0][2];
    const double s4 = m[0][1] * m[1][3] - m[1][1] * m[0][3];
    const double s5 = m[0][2] * m[1][3] - m[1][2] * m[0][3];
    const double c5 = m[2][2] * m[3][3] - m[3][2] * m[2][3];
    const double c4 = m[2][1] * m[3][3] - m[3][1] * m[2][3];
    const double c3 = m[2][1] * m[3][2] - m[3][1] * m[2][2];
    const double c2 = m[2][0] * m[3][3] - m[3][0] * m[2][3];
    const double c1 = m[2][0] * m[3][2] - m[3][0] * m[2][2];
    const double c0 = m[2][0] * m[3][1] - m[3][0] * m[2][1];
    const double det = s0 * c5 - s1 * c4 + s2 * c3 + s3 * c2 - s4 * c1 + s5 * c0;
    const double bound = 40 * 0x1p-53 * product;
    if (det > bound)
        return 1;
    if (det < -bound)
        return -1;
    return 0;
}

}  // namespace hullpeel
