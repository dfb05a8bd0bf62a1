// Which points are Delaunay neighbours: the vertex adjacency of the 3-d
// Delaunay triangulation of the distinct points, in compressed rows.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "layers/convex_layers.h"

namespace hullpeel {

struct Adjacency {
    std::vector<uint32_t> offsets;     // one more than there are points
    std::vector<uint32_t> neighbours;  // of point i: [offsets[i], offsets[i + 1])

    std::span<const uint32_t> of(uint32_t i) const {
        return {neighbours.data() + offsets[i], neighbours.data() + offsets[i + 1]};
    }
};

// `points` are distinct. The triangulation is freed before this returns; `tick` is called between batches of insertions.
// Flat and collinear sets give the adjacency of their 2-d or 1-d
// triangulation.
Adjacency delaunayAdjacency(std::span<const Point3> points, const std::function<void()>& tick);

}  // namespace hullpeel
