// One layer's closed region in 4 to 8 dimensions, for the depth: does it
// hold a query? The region is a certified hull (space/exact_hull_nd.h),
// the peel's own or one made for the depth (layer_regions_nd.h). A region
// whose points span a flat (an affine subspace of dimension m < d) holds
// exactly the points of its hull within that flat: a query is first
// checked, exactly, to lie in the flat, then located in the m-dimensional
// hull on m axes that tell the flat's points apart (a projection that is
// one to one on the flat, so it keeps every hull). In m >= 2 dimensions
// the hull is its facets; each side is decided by a floating-point filter
// with a proven error bound, and where the bound cannot tell, by the exact
// orientation of the facet's rows and the query
// (space/exact_orientation_nd.h). A query on a facet is held.
#pragma once

#include <CGAL/Gmpq.h>

#include <cstddef>
#include <cstdint>
#include <vector>

#include "points/distinct_rows.h"
#include "queries/facet_cones.h"
#include "space/exact_hull_nd.h"

namespace hullpeel {

struct LayerHullNd {
    size_t dimension = 0;           // d
    std::vector<double> low, high;  // the box of the corners: outside it, outside the hull
    // The flat: m axes (the pivot columns of an exact reduction of the
    // corners' differences), a point of it, and for m < d the flat's
    // directions, one a pivot axis, reduced so that each is 1 on its own
    // axis and 0 on the others' (d values each).
    std::vector<size_t> axes;
    std::vector<double> origin;
    std::vector<std::vector<CGAL::Gmpq>> directions;
    std::vector<double> projected;  // the rows the facets use, on `axes`, m values each
    // m >= 2: facet f is the simplex of the projected rows
    // facetRows[f * m ..]; its filter is in filterBlocks (facet_filter.h).
    std::vector<uint32_t> facetRows;
    std::vector<double> filterBlocks;
    std::vector<int8_t> inside;        // the exact orientation's sign on the inner side
    FacetCones cones;                  // the facets by normal direction (facet_cones.h), in runs of blocks
    std::vector<uint32_t> vertices;    // the corners, distinct row numbers, increasing
    size_t facetCount() const { return inside.size(); }
};

// The region of `hull`, whose row numbers are those of `rows`.
LayerHullNd layerHullOf(const CertifiedHullNd& hull, const DistinctRows& rows);

// Whether the region holds q (d values); `lastSeparating` is the facet
// that put the thread's last query out, tried first.
bool holdsQuery(const LayerHullNd& hull, const double* q, uint32_t& lastSeparating);

}  // namespace hullpeel
