// One layer's closed hull in 4 to 8 dimensions, for the depth: does it
// hold a query? A layer whose points span a flat (an affine subspace of
// dimension m < d) holds exactly the points of its hull within that flat:
// a query is first checked, exactly, to lie in the flat, then located in
// the layer's m-dimensional hull on m axes that tell the flat's points
// apart (a projection that is one to one on the flat, so it keeps every
// hull). In m >= 2 dimensions the hull is its facets, each oriented by an
// exact sign (space/exact_orientation_nd.h); a query on a facet is held.
#pragma once

#include <CGAL/Gmpq.h>

#include <cstddef>
#include <cstdint>
#include <functional>
#include <vector>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

struct LayerHullNd {
    size_t dimension = 0;      // d
    std::vector<double> low, high;  // the box of the layer's points: outside it, outside the hull
    // The flat: m axes (the first m-... columns a reduction of the points'
    // differences pivots on), a point of it, and for m < d the flat's
    // directions, one a pivot axis, reduced so that each is 1 on its own
    // axis and 0 on the others' (d values each).
    std::vector<size_t> axes;
    std::vector<double> origin;
    std::vector<std::vector<CGAL::Gmpq>> directions;
    std::vector<double> projected;  // the points on `axes`, m values each
    std::vector<HyperplaneForm> facets;  // m >= 2, on the axes 0..m-1 of `projected`
    std::vector<int8_t> inside;      // the side of each facet the points are on
};

// The hull of the distinct rows of `rows` (d values each), its facets
// the certified hull's (exact_hull_nd.h); `check` as that says.
LayerHullNd layerHullNd(const std::vector<double>& rows, size_t d, const std::function<void()>& check);

// Whether the hull holds q (d values); `lastSeparating` is the facet that
// put the thread's last query out, tried first.
bool holdsQuery(const LayerHullNd& hull, const double* q, uint32_t& lastSeparating);

}  // namespace hullpeel
