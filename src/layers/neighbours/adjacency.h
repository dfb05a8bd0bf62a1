// Which points are Delaunay neighbours, one list per point, one after the
// other: the vertex
// adjacency of 3-d Delaunay triangulations of the distinct points, built
// in blocks (adjacency.cpp says why that is enough for the peeling).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/system_pages.h"
#include "hullpeel/layer_types.h"

namespace hullpeel {

inline constexpr std::array<uint8_t, 4> kNotHeld{255, 255, 255, 255};

struct Adjacency {
    std::vector<uint32_t> offsets;     // one more than there are points
    PageVector<uint32_t> neighbours;   // of point i: [offsets[i], offsets[i + 1])
    // Points on the hull of their own block's triangulation (from the
    // nearest points: points no four near ones hold, nearest_neighbours.h):
    // their neighbours do not surround them, so they stay candidates from
    // the first layer peeled by the neighbours on (empty with one block).
    std::vector<uint32_t> onBlockHulls;
    // From the nearest points, per point: where in its list the four whose
    // tetrahedron holds it are (kNotHeld for those in onBlockHulls), the
    // certificates' first (witness_certificates.h). Empty from the
    // triangulation.
    std::vector<std::array<uint8_t, 4>> heldBy;
    uint32_t blocks = 0;
    size_t marginPoints = 0;  // points triangulated in a block not their own, over all blocks

    std::span<const uint32_t> of(uint32_t i) const {
        return {neighbours.data() + offsets[i], neighbours.data() + offsets[i + 1]};
    }
};

// Points inserted into a triangulation between two looks at the run's stop
// flag, in space and in the plane: few enough that a lone block of a large
// set still lets the caller hear from us about twice a second (a 3-d
// triangulation took 0.60 s for 10^5 points on one thread, so a batch
// about 0.4 s; the plane's are faster).
inline constexpr size_t kInsertBatch = size_t{1} << 16;

// `points` are distinct. `blocks`: 0 chooses from the point count and the
// threads of the calling task arena; tests ask for more (the layers never
// depend on it). The triangulations are freed before this returns; `tick`
// is called on the calling thread only, at least every 0.2 s. Flat and
// collinear blocks give the adjacency of their 2-d or 1-d triangulation.
Adjacency delaunayAdjacency(std::span<const Point3> points, size_t blocks, const std::function<void()>& tick);

}  // namespace hullpeel
