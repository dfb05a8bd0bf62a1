// The decimal values of a point set as the exact engine peels them. Each
// axis whose values all have at most k digits after the point (k < 0 when
// every value is written as a multiple of 10^-k) is taken as the integers
// value * 10^k (shifted by one integer where that lets them
// fit): when every one is below 2^53 in magnitude, each is a double
// exactly, and a positive scale and a shift of an axis keep every
// orientation sign, so the layers (depths, hulls) are those of the decimal
// values, not of the binary doubles they round to. An axis whose values do
// not fit, or whose digits say binary (decimal_digits.h), keeps its
// doubles. Axes are decided one by one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/decimal_digits.h"

namespace hullpeel {

__extension__ typedef __int128 WideInteger;

struct AxisGrid {
    bool decimal = false;   // false: the axis keeps its doubles
    int32_t decimals = 0;   // the values are taken times 10^decimals ...
    WideInteger shift = 0;  // ... minus this
};

struct DecimalGrid {
    std::vector<AxisGrid> axes;  // one per coordinate
};

// The grid every set of `sets` (row-major, `digits.size()` values a row)
// fits on, one scale and shift per axis for all of them: the data and
// the queries of a depth run share it, so that a query on a face in
// decimal terms is on it. `digits` holds each axis's digits over all sets.
DecimalGrid decimalGridOf(std::span<const std::span<const double>> sets, std::span<const AxisDigits> digits);

// Whether moving onto `grid` would change no coordinate (every axis keeps
// its doubles or holds integers unshifted).
bool changesNothing(const DecimalGrid& grid);

// Every coordinate of `coordinates` replaced by its integer on `grid` (a
// double exactly); the set must be one of those the grid was made for.
void moveOntoGrid(const DecimalGrid& grid, std::span<double> coordinates);

}  // namespace hullpeel
