// The Delaunay neighbours of the plane: the edges of 2-d Delaunay
// triangulations of the distinct points in blocks (a collinear block: its
// segments).
#pragma once

#include <functional>
#include <span>

#include "neighbours/adjacency.h"

namespace hullpeel {

// `points` are distinct, z = 0 (plane_hull.h); the neighbours are symmetric
// and sorted. `blocks`: 0 chooses from the point count and the threads of
// the calling task arena; tests ask for more (the layers never depend on
// it); with one block `onBlockHulls` is empty. `tick` is called on the
// calling thread only, at least every 0.2 s.
Adjacency planeDelaunayAdjacency(std::span<const Point3> points, size_t blocks, const std::function<void()>& tick);

}  // namespace hullpeel
