// qhull's proposed hull of a set checked exactly: when every check holds,
// the facets bound a convex polytope whose corners are exactly those the
// proposal names and which holds every row of the set.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hull/qhull_rows.h"
#include "space/exact_hull_nd.h"

namespace hullpeel {

// A set to hull on the axes of its affine hull (every row of it in that
// affine hull, the projection one to one).
struct HullInput {
    std::span<const double> rows;
    size_t dimension = 0;
    std::span<const uint32_t> subset;
    std::span<const uint32_t> axes;  // k >= 2 of them
    std::span<const uint32_t> frame;
};

struct CertifyOutcome {
    bool certified = false;
    // Positions in the subset found outside the proposed hull (the
    // proposal missed them: hull again with them in).
    std::vector<uint32_t> outside;
    CertifiedHullNd hull;
};

// Checks `facets`, qhull's hull of the subset positions `proposed`,
// against the whole subset.
CertifyOutcome certifyFacets(const HullInput& in, std::span<const uint32_t> proposed, QhullFacets facets);

}  // namespace hullpeel
