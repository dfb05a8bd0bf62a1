#include "space/neighbour_simplices.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>

#include "space/exact_orientation_nd.h"
#include "space/simplex_proposal.h"
#include "threads/slices_on_pool.h"

namespace hullpeel {

namespace {

constexpr size_t kMostRows = kMostAxes + 1;
// About 0.1 s of searches on one thread (4-d).
constexpr size_t kRowsBetweenChecks = size_t{1} << 15;
// The step aside from the way to the mean, an axis at a time: fractions
// of the golden ratio's multiples, so that no lattice direction is taken.
constexpr std::array<double, kMostAxes> kAside = {
    0x1p-26 * -0.118034, 0x1p-26 * 0.263932, 0x1p-26 * -0.354102, 0x1p-26 * 0.027864,
    0x1p-26 * 0.409830,  0x1p-26 * -0.208204, 0x1p-26 * 0.173762, 0x1p-26 * -0.444272};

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
