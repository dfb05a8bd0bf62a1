// The sign of a query against a facet's hyperplane in m dimensions (2 to
// 8), decided exactly: the facet's m vertices p1..pm and the query q are
// data values, and the sign is that of the m x m determinant of the rows
// p2 - p1, ..., pm - p1, q - p1. A filter answers first: the facet's normal
// (the cofactors of that last row) is kept as intervals, so that a query
// costs m interval products; where the interval holds 0 the determinant
// is taken in rationals (GMP).
#pragma once

#include <CGAL/Interval_nt.h>

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hullpeel {

using NormalInterval = CGAL::Interval_nt<false>;

struct FacetPlane {
    std::vector<const double*> vertices;  // m rows of m values
    std::vector<NormalInterval> normal;   // empty: the filter could not bound it
};

// The plane of the facet through `vertices`; the calls on intervals need
// the rounding a SidesGuard sets.
FacetPlane facetPlane(std::vector<const double*> vertices, size_t m);

// Within its scope, the filter's interval sums are rounded outward.
struct SidesGuard {
    CGAL::Protect_FPU_rounding<true> rounding;
};

// The determinant's sign for `q`: -1, 0 or 1, exact.
int sideOf(const FacetPlane& plane, const double* q, size_t m);

}  // namespace hullpeel
