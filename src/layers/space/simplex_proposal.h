// The floating-point half of a neighbour simplex's search
// (neighbour_simplices.h): d + 1 of the rows around a row proposed as a
// simplex holding it, by the first phase of the simplex method. Only a
// proposal: the simplex is kept when exact orientation signs say it
// holds the row.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

// A proposal reads this many rows around at most.
inline constexpr size_t kMostAround = 40;

// The rows `around` p as differences from it (m = around.size() at most
// kMostAround, `d` values each, row after row in `v`), each axis scaled by
// its own power of two near 1: a positive diagonal map, so which
// simplices hold the origin does not change.
void differencesNearUnit(std::span<const double> rows, size_t d, uint32_t p, std::span<const uint32_t> around,
                         double* v);

// The first phase of the simplex method: d + 1 of the m vectors `v` (d
// values each, m at most kMostAround) with weights >= 0 summing to 1 that
// make `target`, the artificial columns all out of the basis. Their
// positions in `basis` (d + 1); false when the method stops without them.
bool proposeSimplex(const double* v, size_t m, size_t d, const double* target, uint32_t* basis);

}  // namespace hullpeel
