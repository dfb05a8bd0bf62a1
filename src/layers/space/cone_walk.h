// Locating rows in the proposed hull: the cone from the centre that a
// row lies in, by a walk across the cones, then its side of that cone's
// facet.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "space/facet_surface.h"

namespace hullpeel {

// +1 when q is outside the polytope, else -1 (the boundary is in); the
// walk starts at facet `start` and leaves there the facet it ended at.
int locate(const Surface& s, const double* q, size_t& start);

// The positions that are no corner, in the order their walks take.
std::vector<uint32_t> inDirectionOrder(const Surface& s, const std::vector<uint8_t>& isCorner);

}  // namespace hullpeel
