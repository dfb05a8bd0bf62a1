// The rows as the floating programs of lp_corners.h see them: each axis
// centred and scaled by a power of two to about [-1, 1] (the programs'
// tolerances assume it), in an order that keeps near rows near.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "points/distinct_rows.h"
#include "space/exact_orientation_nd.h"

namespace hullpeel {

// A direction found on `values` is one on the rows' own values, axis by
// axis times 2^-exponents[a].
struct Scaled {
    std::vector<double> values;
    std::vector<int> exponents;
};

// The candidates' scaled values; false when an axis is flat or a value
// leaves the doubles (the certified hull's route then).
bool scaledOf(const DistinctRows& rows, std::span<const uint32_t> candidates, Scaled& s);

// order[first, last) (positions in the scaled values) reordered by halves
// at the median of the widest axis, so that a chunk's last simplex often
// holds its next row.
void spatialOrder(const Scaled& s, size_t d, std::vector<uint32_t>& order, size_t first, size_t last);

// Rows kept axis by axis, each axis's values contiguous and followed by
// kAlongLanes zeros, so that a scan along a direction (the programs'
// pricing, a certificate's pass) takes a block of rows a few vector
// operations at a time instead of one row's d products at a time.
inline constexpr size_t kAlongLanes = 8;
inline constexpr size_t kAlongBlock = 128;
// Rows in spatial order fill tight axis boxes: a box's bound along a
// direction (d products) passes over its rows' scan (kBoxRows d products)
// when it cannot win, and a group's bound over its kGroupBoxes boxes'.
inline constexpr size_t kBoxRows = 32;
inline constexpr size_t kGroupBoxes = 8;

struct AxisRows {
    size_t d = 0;
    size_t count = 0;
    std::array<std::vector<double>, kMostAxes> axis;
    // The least and largest value on each axis of box b's rows [b kBoxRows,
    // (b + 1) kBoxRows) at level 0, of group g's kGroupBoxes boxes at 1.
    std::array<std::array<std::vector<double>, kMostAxes>, 2> low, high;
    std::array<double, kMostAxes> largest{};  // |value| on each axis, at most


    double at(size_t row, size_t a) const { return axis[a][row]; }
};

// An empty set of rows of d values.
void clearAxisRows(AxisRows& rows, size_t d);
void pushAxisRow(AxisRows& rows, const double* row);

// out[k] = offset + sum of h[a] * row (first + k)'s a-th value, for k in
// [0, n), n <= kAlongBlock, summed in the order of the axes (the value
// one row's loop would give); out holds kAlongBlock values. Returns the
// largest of them (-infinity when n is 0): a block whose largest cannot
// win is passed over without a row's test.
double alongBlock(const AxisRows& rows, const double* h, double offset, size_t first, size_t n, double* out);

// The boxes' bounds along one direction: top(0, b) is above every value
// alongBlock gives for box b's rows, top(1, g) for group g's (with the rounding of both sums as
// margin), at d products a box.
struct BoxBound {
    size_t d = 0;
    double offset = 0;
    double margin = 0;
    std::array<double, kMostAxes> h{};
    // Each axis's low or high, a level.
    std::array<std::array<const double*, kMostAxes>, 2> corner{};

    double top(size_t level, size_t at) const {
        double sum = offset;
        for (size_t a = 0; a < d; ++a)
            sum += h[a] * corner[level][a][at];
        return sum + margin;
    }
};

BoxBound boxBoundAlong(const AxisRows& rows, const double* h, double offset);

inline size_t boxCount(const AxisRows& rows) { return (rows.count + kBoxRows - 1) / kBoxRows; }
inline size_t groupCount(const AxisRows& rows) {
    return (rows.count + kBoxRows * kGroupBoxes - 1) / (kBoxRows * kGroupBoxes);
}

}  // namespace hullpeel
