/*
 * Builds the grid by a counting sort over cells, run in parallel passes. The bounds fix the cell
 * shape, each point's cell is noted and counted, and running totals turn the counts into ranges
 * that the points are then scattered into. Each later pass relies on the one before being
 * complete. Two checks can end the build with no grid: one on the extent before anything is
 * allocated, one on crowding once the counts are known.
 */
#include "neighbours/nearest_grid.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

#include "base/release_memory.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

struct Bounds {
    std::array<double, 3> lo{}, hi{};
};

// Needs at least one point. Every subrange starts from the first point, which leaves the result
// unchanged; starting from zeros would stretch the box to the origin.
Bounds boundsOf(std::span<const Point3> points) {
    const Point3& first = points[0];
    Bounds start{{first.x, first.y, first.z}, {first.x, first.y, first.z}};
    return reduceOnPool(
        tbb::blocked_range<size_t>(0, points.size(), 65536), start,
        [&](const tbb::blocked_range<size_t>& r, Bounds b) {
            for (size_t k = r.begin(); k < r.end(); ++k) {
                const Point3& p = points[k];
                b.lo = {std::min(b.lo[0], p.x), std::min(b.lo[1], p.y), std::min(b.lo[2], p.z)};
                b.hi = {std::max(b.hi[0], p.x), std::max(b.hi[1], p.y), std::max(b.hi[2], p.z)};
            }
            return b;
        },
        [](Bounds a, const Bounds& b) {
            for (size_t d = 0; d < 3; ++d) {
                a.lo[d] = std::min(a.lo[d], b.lo[d]);
                a.hi[d] = std::max(a.hi[d], b.hi[d]);
            }
            return a;
        });
}

// x runs fastest: with cells {4, 3, 2}, the cell (1, 2, 1) is 1 + 4 * (2 + 3 * 1) = 21 of 0 to 23.
uint32_t cellOf(const NearestGrid& grid, const Point3& p) {
    return cellOnAxis(grid, 0, p.x) +
           grid.cells[0] * (cellOnAxis(grid, 1, p.y) + grid.cells[1] * cellOnAxis(grid, 2, p.z));
}

// Cells `side` wide over the bounds, about `pointsPerCell` points each
// where the points fill the bounds evenly. A flat set's thin axes count
// as a share of the widest, so that the cells stay few. False where the
// widest extent or the side is no normal number (one point, coordinates
// near the largest or the smallest doubles): the kd-tree takes those.
bool shapeCells(NearestGrid& grid, const Bounds& bounds, size_t n, double pointsPerCell) {
    std::array<double, 3> extent;
    for (size_t a = 0; a < 3; ++a)
        extent[a] = bounds.hi[a] - bounds.lo[a];
    double widest = std::max({extent[0], extent[1], extent[2]});
    // Rejects zero, subnormal, infinite and NaN extents before the divisions by it below.
    if (!std::isnormal(widest))
        return false;
    double share = 1;
    for (double e : extent)
        share *= std::max(e / widest, 1.0 / 1024);
    double side = widest * std::cbrt(share * pointsPerCell / double(n));
    if (!std::isnormal(side) || !std::isnormal(1 / side))
        return false;
    // The added cell per axis and the thin axes' floor can overshoot the target. For 4000 points
    // on a unit square at 4 per cell, the limit is 4064 and the side grows three times, taking 101
    // by 101 cells down to 52 by 52.
    const double mostCells = 4 * double(n) / pointsPerCell + 64;
    for (;;) {
        double cells = 1;
        for (size_t a = 0; a < 3; ++a) {
            grid.cells[a] = static_cast<uint32_t>(std::min(extent[a] / side, 1e6)) + 1;
            cells *= grid.cells[a];
        }
        if (cells <= mostCells)
            break;
        side *= 1.25;
    }
    grid.lo = bounds.lo;
    grid.side = side;
    grid.inverseSide = 1 / side;
    // The second term follows the coordinates' size, since far from the origin their rounding can
    // outweigh a small share of the side.
    for (size_t a = 0; a < 3; ++a)
        grid.slack[a] = side * 1e-9 + (std::fabs(bounds.lo[a]) + std::fabs(bounds.hi[a])) * 1e-12;
    return true;
}

}  // namespace

std::optional<NearestGrid> nearestGrid(std::span<const Point3> points, const GridShape& shape) {
    const size_t n = points.size();
    NearestGrid grid;
    if (!shapeCells(grid, boundsOf(points), n, shape.pointsPerCell))
        return std::nullopt;
    const size_t cells = size_t{grid.cells[0]} * grid.cells[1] * grid.cells[2];
    std::vector<uint32_t> cellOfPoint(n);
    // The extra last entry stays 0, so the running total below ends with start[cells] = n.
    std::vector<uint32_t> count(cells + 1, 0);
    forOnPool(tbb::blocked_range<size_t>(0, n, 16384), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i < r.end(); ++i) {
            cellOfPoint[i] = cellOf(grid, points[i]);
            std::atomic_ref<uint32_t>(count[cellOfPoint[i]]).fetch_add(1, std::memory_order_relaxed);
        }
    });
    // The sum of squared counts over n is the mean number of points in a point's own cell, itself
    // included. With 40 of 100 points in one cell and 60 alone, it is 1660 / 100 = 16.6, over the
    // default 12, though the mean per occupied cell is under 2.
    double met = reduceOnPool(
        tbb::blocked_range<size_t>(0, cells, 65536), 0.0,
        [&](const tbb::blocked_range<size_t>& r, double sum) {
            for (size_t c = r.begin(); c < r.end(); ++c)
                sum += double(count[c]) * double(count[c]);
            return sum;
        },
        [](double a, double b) { return a + b; });
    if (met > shape.mostMet * double(n))
        return std::nullopt;
    grid.start.resize(cells + 1);
    // Counts 2, 0, 3 give starts 0, 2, 2, 5; an empty cell has equal ends.
    uint32_t total = 0;
    for (size_t c = 0; c <= cells; ++c) {
        grid.start[c] = total;
        total += count[c];
        count[c] = grid.start[c];  // from here on, where the cell's next point goes
    }
    grid.index.resize(n);
    forOnPool(tbb::blocked_range<size_t>(0, n, 16384), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i < r.end(); ++i) {
            // Each fetch_add hands out a different slot, so no two threads write the same entry;
            // only the order within a cell depends on timing.
            uint32_t at = std::atomic_ref<uint32_t>(count[cellOfPoint[i]]).fetch_add(1, std::memory_order_relaxed);
            grid.index[at] = static_cast<uint32_t>(i);
        }
    });
    releaseMemory(cellOfPoint);
    releaseMemory(count);
    // Index order in each cell, so that a run searches the same way each time.
    forOnPool(tbb::blocked_range<size_t>(0, cells, 16384), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t c = r.begin(); c < r.end(); ++c)
            std::sort(grid.index.begin() + grid.start[c], grid.index.begin() + grid.start[c + 1]);
    });
    grid.x.resize(n);
    grid.y.resize(n);
    grid.z.resize(n);
    // Must follow the sort: x[k], y[k] and z[k] belong to the point index[k].
    forOnPool(tbb::blocked_range<size_t>(0, n, 16384), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t k = r.begin(); k < r.end(); ++k) {
            const Point3& p = points[grid.index[k]];
            grid.x[k] = p.x;
            grid.y[k] = p.y;
            grid.z[k] = p.z;
        }
    });
    return grid;
}

}  // namespace hullpeel
