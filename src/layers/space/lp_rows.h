// The rows as the floating programs of lp_corners.h see them: each axis
// centred and scaled by a power of two to about [-1, 1] (the programs'
// tolerances assume it), in an order that keeps near rows near.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "points/distinct_rows.h"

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

}  // namespace hullpeel
