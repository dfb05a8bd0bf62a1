// A lean quickhull for the hull step, on exact orientation tests. Where
// hull points lie on a face's plane (grids, points on a few planes or
// lines) it sorts the true corners out of the surface's vertices at the
// end. It gives up, rather than guess, on flat and collinear subsets and
// on a surface it cannot close; the caller then asks CGAL's hull, which
// takes every case.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// The extreme points of `subset` (indices into `points`, distinct
// points), in no particular order, or nothing.
std::optional<std::vector<uint32_t>> leanQuickhullExtremePoints(std::span<const Point3> points,
                                                             std::span<const uint32_t> subset);

}  // namespace hullpeel
