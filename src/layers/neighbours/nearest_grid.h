// Cubic cells for the nearest points of a well-spread set (nearest_neighbours.h):
// a point's nearest are in its own cell and the rings of cells around it,
// searched ring by ring until the next ring is farther than the points
// found. Where the points crowd into few of the cells (a Gaussian's core,
// clusters) the cells would hold too many or too few: the kd-tree
// (nearest_tree.h) serves those.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "base/system_pages.h"
#include "hullpeel/layer_types.h"
#include "neighbours/nearest_found.h"

namespace hullpeel {

struct NearestGrid {
    std::array<double, 3> lo{};
    double side = 0;
    double inverseSide = 0;
    // Per axis, what a cell's reach is widened by, so that a point the
    // rounded division put in a cell beside its own is still within it.
    std::array<double, 3> slack{};
    std::array<uint32_t, 3> cells{};  // per axis
    // Cell (i, j, k) is i + cells[0] * (j + cells[1] * k); its points are
    // [start[c], start[c + 1]) of the arrays below, in index order.
    std::vector<uint32_t> start;
    // In pages of their own, as the lists they are searched for: their
    // pages are unmapped when the grid goes (system_pages.h).
    PageVector<double> x, y, z;
    PageVector<uint32_t> index;  // into the points the grid was built from
};

// The cell along `axis` that holds value v: the first and the last
// cells take everything beyond them.
inline uint32_t cellOnAxis(const NearestGrid& grid, size_t axis, double v) {
    double u = (v - grid.lo[axis]) * grid.inverseSide;
    if (!(u > 0))
        return 0;
    return u >= double(grid.cells[axis] - 1) ? grid.cells[axis] - 1 : static_cast<uint32_t>(u);
}

struct GridShape {
    double pointsPerCell = 4;
    // Beyond this many points a point meets in its own cell, on the
    // mean over all points, the set is too crowded for the grid.
    double mostMet = 12;
};

// The grid of `points` (distinct, at least one), or none when the points
// crowd more than `shape` allows or their extent is no normal number.
std::optional<NearestGrid> nearestGrid(std::span<const Point3> points, const GridShape& shape);

// The `found.most` nearest points to q other than point `self` (q is
// point self; self may be UINT32_MAX, none).
void searchGrid(const NearestGrid& grid, const Point3& q, uint32_t self, Nearest& found);

}  // namespace hullpeel
