// The plane's triangulation blocks: the points come in x order (the
// distinct rows' order), so columns of equal count are runs of indices
// and cost nothing to cut; each column is sorted by y and cut into cells
// of equal count, the blocks. Median cuts (block_partition.h) took 0.2 s
// of a 0.55 s triangulation at 10^6 uniform points (load 20); with the
// columns the whole triangulation took 0.31 to 0.36 s (load 20 to 25).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

struct PlaneBlocks {
    std::vector<uint32_t> byColumn;       // every point once, column after column, each in y order
    std::vector<size_t> columnStart;      // of each column in byColumn, and the end
    size_t rows = 1;                      // cells of each column

    size_t count() const { return (columnStart.size() - 1) * rows; }
    // The cell's points: byColumn[from, to).
    size_t cellFrom(size_t block) const;
    size_t cellTo(size_t block) const;
};

// About `blocks` blocks (at least one) of `points` in (x, y) order by index.
PlaneBlocks planeBlocks(std::span<const Point3> points, size_t blocks);

// Points of other cells at most two spacings of the cell (from the middle
// three quarters of its points, so that one far point does not stretch
// it) outside the box of its points.
std::vector<uint32_t> cellMargin(const PlaneBlocks& blocks, std::span<const Point3> points, size_t block);

}  // namespace hullpeel
