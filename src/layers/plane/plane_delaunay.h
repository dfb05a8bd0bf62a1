// The Delaunay neighbours of the plane: the edges of one 2-d Delaunay
// triangulation of the distinct points (a collinear set: its segments).
#pragma once

#include <functional>
#include <span>

#include "neighbours/adjacency.h"

namespace hullpeel {

// `points` are distinct, z = 0 (plane_hull.h); the neighbours are symmetric
// and sorted, `onBlockHulls` is empty (one triangulation of the whole set).
// `tick` is called on the calling thread only, at least every 0.2 s.
Adjacency planeDelaunayAdjacency(std::span<const Point3> points, const std::function<void()>& tick);

}  // namespace hullpeel
