// The nearest rows of every row in 4 to 8 dimensions, by a kd-tree of the
// rows' own (the 3-d tree, nearest_tree.h, holds 3-d points only). Only
// the neighbour simplices' searches read them (neighbour_simplices.h):
// distances are taken in floating point on each axis moved near [-1, 1]
// by a power of two, so that neither 1e300 nor 1e-300 spoils them, and a
// nearest row missed only costs a certificate.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace hullpeel {

struct NearestRowsNd {
    static constexpr uint32_t kNoRow = UINT32_MAX;
    size_t perRow = 0;
    // perRow a row, nearest first; kNoRow after the last when the set has
    // fewer other rows.
    std::vector<uint32_t> near;

    std::span<const uint32_t> of(uint32_t row) const { return {near.data() + size_t{row} * perRow, perRow}; }
};

// The `perRow` nearest other rows of each of the `rows` (row-major,
// `dimension` values a row, distinct), on the thread pool; `check` now and
// then on the calling thread.
NearestRowsNd nearestRowsNd(std::span<const double> rows, size_t dimension, size_t perRow,
                            const std::function<void()>& check = {});

}  // namespace hullpeel
