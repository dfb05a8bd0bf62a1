// The search of the grid's cells (nearest_grid.h): the reach first, the
// rings where it holds too few.
#include <algorithm>
#include <cmath>
#include <limits>

#include "neighbours/nearest_grid.h"

namespace hullpeel {

namespace {

// How far q is along `axis` from cells [from, to] of it, less the slack;
// none beyond the grid's first and last cells, which hold every point
// past them.
double gapOnAxis(const NearestGrid& grid, size_t axis, double v, uint32_t from, uint32_t to) {
    double gap = 0;
    if (from > 0)
        gap = grid.lo[axis] + double(from) * grid.side - v;
    if (to + 1 < grid.cells[axis])
        gap = std::max(gap, v - (grid.lo[axis] + double(to + 1) * grid.side));
    return std::max(gap - grid.slack[axis], 0.0);
}

struct Candidate {
    double distance;  // squared
    uint32_t id;
};

// The points a query met nearer than the nearest found so far, reused
// query after query.
thread_local std::vector<Candidate> met;

struct Query {
    const NearestGrid& grid;
    const Point3& q;
    uint32_t self;
    size_t most;
    std::array<double, 3> at;
    std::array<uint32_t, 3> cell;
    size_t used = 0;  // of `met`
    // The most-th smallest distance met once `most` are met: nothing as
    // far is kept.
    double bound = std::numeric_limits<double>::infinity();

    // Cells [x0, x1] of row (y, z), skipped when all of them are as far
    // as the bound.
    void scanRow(uint32_t x0, uint32_t x1, uint32_t y, uint32_t z) {
        double gx = gapOnAxis(grid, 0, at[0], x0, x1);
        double gy = gapOnAxis(grid, 1, at[1], y, y);
        double gz = gapOnAxis(grid, 2, at[2], z, z);
        if (gx * gx + gy * gy + gz * gz < bound)
            scanRun(x0, x1, y, z);
    }

    // The points of cells [x0, x1] of row (y, z) nearer than the bound.
    void scanRun(uint32_t x0, uint32_t x1, uint32_t y, uint32_t z) {
        size_t row = size_t{grid.cells[0]} * (y + size_t{grid.cells[1]} * z);
        const uint32_t from = grid.start[row + x0], to = grid.start[row + x1 + 1];
        if (met.size() < used + (to - from))
            met.resize(2 * (used + (to - from)));
        // Written whether kept or not, kept by the count: the branch
        // would be taken at random.
        Candidate* out = met.data();
        for (uint32_t k = from; k < to; ++k) {
            double dx = grid.x[k] - q.x, dy = grid.y[k] - q.y, dz = grid.z[k] - q.z;
            double d = dx * dx + dy * dy + dz * dz;
            out[used] = {d, grid.index[k]};
            used += (d < bound) & (grid.index[k] != self);
        }
    }

    // Keeps the `most` nearest met; the bound is the farthest of them.
    void keepNearest() {
        if (used < most)
            return;
        auto nearer = [](const Candidate& a, const Candidate& b) { return a.distance < b.distance; };
        std::nth_element(met.begin(), met.begin() + static_cast<std::ptrdiff_t>(most - 1),
                         met.begin() + static_cast<std::ptrdiff_t>(used), nearer);
        used = most;
        bound = met[most - 1].distance;
    }

    // The cells at Chebyshev distance r from q's cell.
    void scanRing(uint32_t r) {
        const int64_t ri = r;
        for (int64_t dz = -ri; dz <= ri; ++dz) {
            int64_t z = int64_t{cell[2]} + dz;
            if (z < 0 || z >= int64_t{grid.cells[2]})
                continue;
            for (int64_t dy = -ri; dy <= ri; ++dy) {
                int64_t y = int64_t{cell[1]} + dy;
                if (y < 0 || y >= int64_t{grid.cells[1]})
                    continue;
                auto uy = static_cast<uint32_t>(y), uz = static_cast<uint32_t>(z);
                int64_t x0 = int64_t{cell[0]} - ri, x1 = int64_t{cell[0]} + ri;
                int64_t last = int64_t{grid.cells[0]} - 1;
                if (std::max(std::abs(dy), std::abs(dz)) == ri) {
                    scanRow(static_cast<uint32_t>(std::max<int64_t>(x0, 0)),
                            static_cast<uint32_t>(std::min(x1, last)), uy, uz);
                    continue;
                }
                if (x0 >= 0)
                    scanRow(static_cast<uint32_t>(x0), static_cast<uint32_t>(x0), uy, uz);
                if (x1 <= last && r > 0)
                    scanRow(static_cast<uint32_t>(x1), static_cast<uint32_t>(x1), uy, uz);
            }
        }
    }

    // How near to q a point outside the cells within Chebyshev distance r
    // can be; infinite when those cells are the whole grid.
    double outside(uint32_t r) const {
        double nearest = std::numeric_limits<double>::infinity();
        for (size_t a = 0; a < 3; ++a) {
            if (cell[a] >= r + 1) {
                double edge = grid.lo[a] + double(cell[a] - r) * grid.side;
                nearest = std::min(nearest, std::max(at[a] - edge - grid.slack[a], 0.0));
            }
            if (size_t{cell[a]} + r + 1 < grid.cells[a]) {
                double edge = grid.lo[a] + double(cell[a] + r + 1) * grid.side;
                nearest = std::min(nearest, std::max(edge - at[a] - grid.slack[a], 0.0));
            }
        }
        return nearest;
    }
};


// The reach first tried holds about this many times the points asked for,
// where the points near the query are as dense as in its 27 cells.
constexpr double kReachShare = 1.4;

// The rings searched so far, from the nearest kept: ring after ring until
// the next is as far as the bound.
void searchRings(Query& query, uint32_t r) {
    for (;; ++r) {
        query.keepNearest();
        double beyond = query.outside(r);
        if (beyond == std::numeric_limits<double>::infinity() || !(beyond * beyond < query.bound))
            return;
        query.scanRing(r + 1);
    }
}

// The widest block searched by the reach, in cells from the query's:
// beyond it (the sparse edges of a set) the rings are.
constexpr uint32_t kMostReachCells = 3;

// The points met within the reach of about kReachShare * most points, or
// false where fewer than `most` are within it.
bool searchReach(Query& query, double share) {
    const NearestGrid& grid = query.grid;
    const std::array<uint32_t, 3>& cell = query.cell;
    // The density near q from the points of the 27 cells around its own.
    std::array<uint32_t, 3> from, to;
    double cellsMet = 1;
    for (size_t a = 0; a < 3; ++a) {
        from[a] = cell[a] > 0 ? cell[a] - 1 : 0;
        to[a] = std::min(cell[a] + 1, grid.cells[a] - 1);
        cellsMet *= double(to[a] - from[a] + 1);
    }
    size_t near = 0;
    for (uint32_t z = from[2]; z <= to[2]; ++z)
        for (uint32_t y = from[1]; y <= to[1]; ++y) {
            size_t row = size_t{grid.cells[0]} * (y + size_t{grid.cells[1]} * z);
            near += grid.start[row + to[0] + 1] - grid.start[row + from[0]];
        }
    double perCell = std::max(double(near), 1.0) / cellsMet;
    double reach = grid.side * std::cbrt(share * double(query.most) / (4.18879 * perCell));
    query.bound = reach * reach;
    uint32_t r = 0;
    for (double beyond; (beyond = query.outside(r)) < std::numeric_limits<double>::infinity() &&
                        beyond * beyond < query.bound;)
        if (++r > kMostReachCells)
            return false;
    // Per axis, the squared gap from q to the cells at offsets -r to r.
    constexpr size_t kWidth = 2 * kMostReachCells + 1;
    std::array<std::array<double, kWidth>, 3> gap;
    for (size_t a = 0; a < 3; ++a)
        for (uint32_t o = 0; o <= 2 * r; ++o) {
            int64_t c = int64_t{cell[a]} + o - r;
            double g = c < 0 || c >= int64_t{grid.cells[a]}
                           ? std::numeric_limits<double>::infinity()
                           : gapOnAxis(grid, a, query.at[a], static_cast<uint32_t>(c), static_cast<uint32_t>(c));
            gap[a][o] = g * g;
        }
    for (uint32_t oz = 0; oz <= 2 * r; ++oz) {
        if (!(gap[2][oz] < query.bound))
            continue;
        for (uint32_t oy = 0; oy <= 2 * r; ++oy) {
            double yz = gap[2][oz] + gap[1][oy];
            if (!(yz < query.bound))
                continue;
            // The cells of the row within the reach: a run about q's own.
            uint32_t lo = r, hi = r;
            while (lo > 0 && yz + gap[0][lo - 1] < query.bound)
                --lo;
            while (hi < 2 * r && yz + gap[0][hi + 1] < query.bound)
                ++hi;
            query.scanRun(cell[0] + lo - r, cell[0] + hi - r, cell[1] + oy - r, cell[2] + oz - r);
        }
    }
    return query.used >= query.most;
}

}  // namespace

void searchGrid(const NearestGrid& grid, const Point3& q, uint32_t self, Nearest& found) {
    Query query{grid, q, self, found.most, {q.x, q.y, q.z}, {}};
    for (size_t a = 0; a < 3; ++a)
        query.cell[a] = cellOnAxis(grid, a, query.at[a]);
    bool reached = false;
    for (double share = kReachShare; !reached && share < 4 * kReachShare; share *= 1.5) {
        query.used = 0;
        reached = searchReach(query, share);
    }
    if (!reached) {
        query.used = 0;
        query.bound = std::numeric_limits<double>::infinity();
        query.scanRing(0);
        searchRings(query, 0);
    }
    // Nearest first (ties in the order met, which a run repeats), the
    // farthest met left out as they come: one thread, 5 * 10^5 cube
    // points, 0.88 us a query against 0.91 to 0.92 sorting all that were
    // met (three runs each by turns).
    found.size = 0;
    for (size_t k = 0; k < query.used; ++k)
        found.offer(met[k].distance, met[k].id);
}

}  // namespace hullpeel
