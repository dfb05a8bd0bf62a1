// The neighbours of every point from its nearest points instead of a
// triangulation: each point's kNearest nearest points, made symmetric,
// where an exact test finds four of them around it (nearest_neighbours.cpp
// says why that is enough for the peeling and when it gives up).
#pragma once

#include <cstddef>
#include <functional>
#include <optional>
#include <span>

#include "hullpeel/layer_types.h"
#include "neighbours/adjacency.h"

namespace hullpeel {

// `points` are distinct. The points that no tetrahedron of near points
// holds are listed in `onBlockHulls`, candidates throughout. Empty when
// more than a share of the points are such (flat and collinear sets, where
// none are held, and thin shells, where a tenth are not): the
// triangulation serves those better. `keepAll` returns the graph whatever the share (for
// the tests' small sets, whose points are mostly near their hull). `tick`
// as delaunayAdjacency's.
std::optional<Adjacency> nearestAdjacency(std::span<const Point3> points, bool keepAll,
                                          const std::function<void()>& tick);

}  // namespace hullpeel
