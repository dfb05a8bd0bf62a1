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
// points), in no particular order, or nothing. With `onPool`, a large
// hull inserts its points on the thread pool (from the calling thread,
// not from within a task of the pool).
std::optional<std::vector<uint32_t>> leanQuickhullExtremePoints(std::span<const Point3> points,
                                                             std::span<const uint32_t> subset,
                                                             bool onPool = false);

}  // namespace hullpeel
