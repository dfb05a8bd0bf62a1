#include "space/neighbour_simplices.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <cstring>
#include <numeric>

#include "space/exact_orientation_nd.h"
#include "threads/slices_on_pool.h"

namespace hullpeel {

namespace {

// A search reads this many nearest rows at most.
constexpr size_t kMostAround = 40;
constexpr size_t kMostRows = kMostAxes + 1;
// About 0.1 s of searches on one thread (4-d).
constexpr size_t kRowsBetweenChecks = size_t{1} << 15;
// The step aside from the way to the mean, an axis at a time: fractions
// of the golden ratio's multiples, so that no lattice direction is taken.
constexpr std::array<double, kMostAxes> kAside = {
    0x1p-26 * -0.118034, 0x1p-26 * 0.263932, 0x1p-26 * -0.354102, 0x1p-26 * 0.027864,
    0x1p-26 * 0.409830,  0x1p-26 * -0.208204, 0x1p-26 * 0.173762, 0x1p-26 * -0.444272};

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

// The rows around p as differences from it, each axis scaled by its own
// power of two near 1 (a positive diagonal map: which simplices hold the
// origin does not change). Only the proposal reads them. A row at a time
// (each row's values side by side), the dimension a constant: axis by
// axis, the rows' scattered reads cost most of the search.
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

void differencesNearUnit(std::span<const double> rows, size_t d, uint32_t p, std::span<const uint32_t> around,
                         double* v) {
    switch (d) {
        case 4: return differencesNearUnit<4>(rows, p, around, v);
        case 5: return differencesNearUnit<5>(rows, p, around, v);
        case 6: return differencesNearUnit<6>(rows, p, around, v);
        case 7: return differencesNearUnit<7>(rows, p, around, v);
        default: return differencesNearUnit<8>(rows, p, around, v);
    }
}

// GCC's vectors of two and four doubles (SSE2's and AVX2's width), for
// the tableau's rows.
using Two = double __attribute__((vector_size(2 * sizeof(double))));
using Four = double __attribute__((vector_size(4 * sizeof(double))));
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

// The first phase of the simplex method: d + 1 of the m vectors `v` (d
// values each) with weights >= 0 summing to 1 that make `target`, the
// artificial columns all out of the basis. Their positions in `basis`;
// false when the method stops without them. The artificial columns are
// not kept (they never enter again), and the method stops once they are
// all out. The rows' lengths are a multiple of kLanes, the columns past
// the right-hand side zeros (they never enter), so that a pivot's rows
// go a vector at a time.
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

// Set before main: the processor's table is read first.
const bool hasAvx2 = [] {
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
}();
#else
bool proposeWide(const double* v, size_t m, size_t d, const double* target, uint32_t* basis) {
    return proposeNarrow(v, m, d, target, basis);
}

const bool hasAvx2 = false;
#endif

// AVX2 where the processor has it (the pivots took a third of a search
// two values at a time), SSE2 (sure to be there) elsewhere.
bool proposeSimplex(const double* v, size_t m, size_t d, const double* target, uint32_t* basis) {
    return hasAvx2 ? proposeWide(v, m, d, target, basis) : proposeNarrow(v, m, d, target, basis);
}

// A simplex of `around` holding p, in `out` (d + 1 rows).
bool simplexAround(std::span<const double> rows, size_t d, uint32_t p, std::span<const uint32_t> around,
                   uint32_t* out) {
    const size_t m = std::min(around.size(), kMostAround);
    if (m < d + 1)
        return false;
    around = around.first(m);
    std::array<double, kMostAround * kMostAxes> v;
    differencesNearUnit(rows, d, p, around, v.data());
    // First p a hair towards the rows' mean and aside (inside a simplex
    // where p is on a face of a lattice's), then p itself.
    std::array<double, kMostAxes> target{};
    for (size_t a = 0; a < d; ++a) {
        double mean = 0;
        for (size_t k = 0; k < m; ++k)
            mean += v[k * d + a];
        target[a] = mean / double(m) * 0x1p-20 + kAside[a];
    }
    std::array<uint32_t, kMostRows> basis;
    // When the first finds no simplex p is (in floating point) outside the
    // rows' hull, or too near it for the second to be sure.
    for (int attempt = 0; attempt < 2; ++attempt) {
        if (attempt == 1)
            target.fill(0);
        if (!proposeSimplex(v.data(), m, d, target.data(), basis.data()))
            return false;
        std::array<uint32_t, kMostRows> corners;
        for (size_t i = 0; i <= d; ++i)
            corners[i] = around[basis[i]];
        if (inClosedSimplex(rows, d, {corners.data(), d + 1}, p)) {
            std::copy_n(corners.begin(), d + 1, out);
            return true;
        }
    }
    return false;
}

// The search of row r among its nearest rows not peeled.
bool seek(NeighbourSimplices& s, std::span<const double> rows, uint32_t r, std::span<const uint8_t> peeled) {
    std::array<uint32_t, kMostAround> around;
    size_t count = 0;
    for (uint32_t u : s.nearest.of(r)) {
        if (u == NearestRowsNd::kNoRow || count == kMostAround)
            break;
        if (peeled.empty() || !peeled[u])
            around[count++] = u;
    }
    uint32_t* corners = s.corners.data() + size_t{r} * (s.dimension + 1);
    if (simplexAround(rows, s.dimension, r, {around.data(), count}, corners))
        return true;
    corners[0] = NeighbourSimplices::kNone;
    s.hopeless[r] = 1;
    return false;
}

// seek(r) for each r of `which` wanted, on the pool where they are many;
// `check` between slices, on the calling thread.
template <class Wanted>
void seekEach(NeighbourSimplices& s, std::span<const double> rows, std::span<const uint32_t> which,
              std::span<const uint8_t> peeled, const std::function<void()>& check, const Wanted& wanted) {
    std::atomic<size_t> searches{0}, found{0};
    auto range = [&](size_t from, size_t to) {
        size_t tried = 0, held = 0;
        for (size_t k = from; k < to; ++k) {
            if (!wanted(which[k]))
                continue;
            ++tried;
            held += seek(s, rows, which[k], peeled) ? 1 : 0;
        }
        searches += tried;
        found += held;
    };
    forSlicesOnPool(which.size(), kRowsBetweenChecks, check, range);
    s.searches += searches;
    s.found += found;
}

}  // namespace

bool inClosedSimplex(std::span<const double> rows, size_t dimension, std::span<const uint32_t> corners,
                     uint32_t q) {
    std::array<const double*, kMostRows> points;
    for (size_t i = 0; i <= dimension; ++i)
        points[i] = rows.data() + size_t{corners[i]} * dimension;
    std::array<uint32_t, kMostAxes> axes;
    std::iota(axes.begin(), axes.end(), 0u);
    const std::span<const double* const> simplex(points.data(), dimension + 1);
    const std::span<const uint32_t> on(axes.data(), dimension);
    const int whole = orientationOnAxes(simplex, on);
    if (whole == 0)
        return false;
    for (size_t i = 0; i <= dimension; ++i) {
        const double* kept = points[i];
        points[i] = rows.data() + size_t{q} * dimension;
        const int side = orientationOnAxes(simplex, on);
        points[i] = kept;
        if (side == -whole)
            return false;
    }
    return true;
}

NeighbourSimplices neighbourSimplices(std::span<const double> rows, size_t dimension, size_t perRow,
                                      const std::function<void()>& check) {
    NeighbourSimplices s;
    s.dimension = dimension;
    const size_t n = rows.size() / dimension;
    s.nearest = nearestRowsNd(rows, dimension, std::min(perRow, kMostAround), check);
    s.corners.assign(n * (dimension + 1), NeighbourSimplices::kNone);
    s.hopeless.assign(n, 0);
    std::vector<uint32_t> all(n);
    std::iota(all.begin(), all.end(), 0u);
    seekEach(s, rows, all, {}, check, [](uint32_t) { return true; });
    return s;
}

void seekAgain(NeighbourSimplices& s, std::span<const double> rows, std::span<const uint32_t> left,
               std::span<const uint8_t> peeled, const std::function<void()>& check) {
    const size_t k = s.dimension + 1;
    seekEach(s, rows, left, peeled, check, [&](uint32_t r) {
        if (!s.holds(r))
            return false;
        const uint32_t* c = s.corners.data() + size_t{r} * k;
        for (size_t i = 0; i < k; ++i)
            if (peeled[c[i]])
                return true;
        return false;
    });
}

}  // namespace hullpeel
