#include "space/simplex_proposal.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>

#include "base/double_lanes.h"
#include "base/fixed_dimension.h"

namespace hullpeel {

namespace {

constexpr size_t kMostRows = kMostAxes + 1;

// 2^-e with e = ilogb(largest) held in [-1000, 1000], 1 for 0, made from
// the exponent's bits: std::ilogb and std::ldexp cost twice as much as
// the rest of the scaling. A subnormal's bits say -1023 where ilogb says
// less: both are held at -1000.
inline double powerOfTwo(double largest) {
    if (!(largest > 0))
        return 1;
    uint64_t bits;
    std::memcpy(&bits, &largest, sizeof bits);
    const int e = std::clamp(static_cast<int>((bits >> 52) & 0x7ff) - 1023, -1000, 1000);
    const uint64_t scale = static_cast<uint64_t>(1023 - e) << 52;
    double power;
    std::memcpy(&power, &scale, sizeof power);
    return power;
}

// differencesNearUnit with the dimension a constant, a row at a time (each
// row's values side by side): axis by axis, the rows' scattered reads
// cost most of the search.
template <size_t D>
void differencesNearUnit(std::span<const double> rows, uint32_t p, std::span<const uint32_t> around, double* v) {
    // By multiplications: std::ldexp for each value cost a third of a
    // search (10^5 rows in 4-d).
    const double* at = rows.data() + size_t{p} * D;
    std::array<double, D> largest, f, from, widest{};
    for (size_t a = 0; a < D; ++a)
        largest[a] = std::fabs(at[a]);
    for (uint32_t u : around)
        for (size_t a = 0; a < D; ++a)
            largest[a] = std::max(largest[a], std::fabs(rows[size_t{u} * D + a]));
    for (size_t a = 0; a < D; ++a) {
        f[a] = powerOfTwo(largest[a]);
        from[a] = at[a] * f[a];
    }
    for (size_t k = 0; k < around.size(); ++k) {
        const double* row = rows.data() + size_t{around[k]} * D;
        for (size_t a = 0; a < D; ++a) {
            v[k * D + a] = row[a] * f[a] - from[a];
            widest[a] = std::max(widest[a], std::fabs(v[k * D + a]));
        }
    }
    std::array<double, D> g;
    for (size_t a = 0; a < D; ++a)
        g[a] = powerOfTwo(widest[a]);
    for (size_t k = 0; k < around.size(); ++k)
        for (size_t a = 0; a < D; ++a)
            v[k * D + a] *= g[a];
}

}  // namespace

void differencesNearUnit(std::span<const double> rows, size_t d, uint32_t p, std::span<const uint32_t> around,
                         double* v) {
    withFixedDimension<4>(d, [&](auto D) { differencesNearUnit<D()>(rows, p, around, v); });
}

namespace {

constexpr size_t kLanes = 4;  // the rows' lengths are a multiple of this

// row[j] -= f * pivotRow[j] over `stride` values, a vector at a time:
// each value's arithmetic is the scalar loop's (no fused multiply-add).
template <class Lanes>
__attribute__((always_inline)) inline void subtractTimes(double* row, const double* pivotRow, double f,
                                                         size_t stride) {
    Lanes times;
    for (size_t i = 0; i < sizeof(Lanes) / sizeof(double); ++i)
        times[i] = f;
    for (size_t j = 0; j < stride; j += sizeof(Lanes) / sizeof(double)) {
        Lanes x, y;
        std::memcpy(&x, row + j, sizeof x);
        std::memcpy(&y, pivotRow + j, sizeof y);
        x -= times * y;
        std::memcpy(row + j, &x, sizeof x);
    }
}

template <class Lanes>
__attribute__((always_inline)) inline void divideBy(double* row, double pivot, size_t stride) {
    Lanes by;
    for (size_t i = 0; i < sizeof(Lanes) / sizeof(double); ++i)
        by[i] = pivot;
    for (size_t j = 0; j < stride; j += sizeof(Lanes) / sizeof(double)) {
        Lanes x;
        std::memcpy(&x, row + j, sizeof x);
        x /= by;
        std::memcpy(row + j, &x, sizeof x);
    }
}

// proposeSimplex's method (simplex_proposal.h). The artificial columns
// are not kept (they never enter again), and the method stops once they
// are all out. The rows' lengths are a multiple of kLanes, the columns
// past the right-hand side zeros (they never enter), so that a pivot's
// rows go a vector at a time.
template <class Lanes>
__attribute__((always_inline)) inline bool proposeWith(const double* v, size_t m, size_t d, const double* target,
                                                       uint32_t* basis) {
    const size_t rowsOf = d + 1, rhs = m, stride = (m + kLanes) & ~(kLanes - 1);
    const uint32_t artificial = UINT32_MAX;
    constexpr size_t kMostStride = (kMostAround + kLanes) & ~(kLanes - 1);
    std::array<double, kMostStride * kMostRows> t;
    std::array<double, kMostStride> cost{};
    for (size_t i = 0; i <= d; ++i) {
        double* row = t.data() + i * stride;
        const double sign = i < d && target[i] < 0 ? -1 : 1;
        for (size_t j = 0; j < m; ++j)
            row[j] = i < d ? sign * v[j * d + i] : 1;
        row[rhs] = i < d ? sign * target[i] : 1;
        for (size_t j = rhs + 1; j < stride; ++j)
            row[j] = 0;
        for (size_t j = 0; j <= rhs; ++j)
            cost[j] -= row[j];
        basis[i] = artificial;
    }
    size_t artificialsLeft = rowsOf;
    for (size_t step = 0; step < 4 * rowsOf + 8 && artificialsLeft > 0; ++step) {
        size_t enter = rhs;
        double best = -1e-11;
        for (size_t j = 0; j < m; ++j)
            if (cost[j] < best) {
                best = cost[j];
                enter = j;
            }
        if (enter == rhs)
            return false;
        size_t leave = rowsOf;
        double ratio = 0;
        for (size_t i = 0; i <= d; ++i) {
            const double a = t[i * stride + enter];
            if (!(a > 1e-12))
                continue;
            const double r = t[i * stride + rhs] / a;
            if (leave == rowsOf || r < ratio) {
                ratio = r;
                leave = i;
            }
        }
        if (leave == rowsOf)
            return false;
        double* pivotRow = t.data() + leave * stride;
        divideBy<Lanes>(pivotRow, pivotRow[enter], stride);
        for (size_t i = 0; i <= d; ++i) {
            double* row = t.data() + i * stride;
            const double f = row[enter];
            if (i == leave || f == 0)
                continue;
            subtractTimes<Lanes>(row, pivotRow, f, stride);
        }
        subtractTimes<Lanes>(cost.data(), pivotRow, cost[enter], stride);
        if (basis[leave] == artificial)
            --artificialsLeft;
        basis[leave] = static_cast<uint32_t>(enter);
    }
    return artificialsLeft == 0;
}

bool proposeNarrow(const double* v, size_t m, size_t d, const double* target, uint32_t* basis) {
    return proposeWith<Two>(v, m, d, target, basis);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) bool proposeWide(const double* v, size_t m, size_t d, const double* target,
                                                 uint32_t* basis) {
    return proposeWith<Four>(v, m, d, target, basis);
}

#else
bool proposeWide(const double* v, size_t m, size_t d, const double* target, uint32_t* basis) {
    return proposeNarrow(v, m, d, target, basis);
}
#endif

// Set before main: the processor's table is read first.
const bool hasAvx2 = processorHasAvx2();

}  // namespace

// AVX2 where the processor has it (the pivots took a third of a search
// two values at a time), SSE2 (sure to be there) elsewhere.
bool proposeSimplex(const double* v, size_t m, size_t d, const double* target, uint32_t* basis) {
    return hasAvx2 ? proposeWide(v, m, d, target, basis) : proposeNarrow(v, m, d, target, basis);
}

}  // namespace hullpeel
