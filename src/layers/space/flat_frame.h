// The affine hull of a set of rows, found exactly: a frame of affinely
// independent rows and the axes on which the set projects one to one.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace hullpeel {

struct FlatFrame {
    std::vector<uint32_t> frame;  // k + 1 rows
    std::vector<uint32_t> axes;   // k axes, increasing: the frame's projection on them is independent
};

// The frame of the rows `subset` (not empty) of `rows`, `dimension`
// values a row. Each row is tested against the frame so far (one exact
// orientation per axis off the frame's): a row off it joins it, so a
// full-dimensional set is settled by its first rows in general position.
FlatFrame flatFrameOf(std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset);

// The axis that q leaves the frame's affine hull along, or -1 when q is in it.
int axisOffFrame(const FlatFrame& frame, std::span<const double> rows, size_t dimension, const double* q);

}  // namespace hullpeel
