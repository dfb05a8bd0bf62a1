// The simplices of qhull's triangulated hull ("Qt") as a closed surface:
// qhull cuts each merged facet into a fan from one corner over the
// facet's ridges, and the fan's pieces over ridges in a face through that
// corner are flat (their corners affinely dependent). Those are dropped,
// the rest oriented and joined along their ridges.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

struct FacetSet {
    std::vector<uint32_t> corners;  // k a facet, positions in the subset
    std::vector<double> normals;    // k a facet
    std::vector<uint32_t> across;   // k a facet: the facet sharing the ridge without corner i
    std::vector<HyperplaneForm> forms;  // one a facet, of its corners as oriented
};

// Drops the flat facets of `facets`, orients the others so that `centre`
// (a row of `dimension` values) has a negative orientation (swapping
// corners 0 and 1), and joins them. False when a facet that is no
// simplex has the centre on its hyperplane, or a ridge is not shared by
// exactly two facets. Fills `forms`, the kept facets' forms (their signs
// are the orientations of the corners followed by q).
bool joinFacets(FacetSet& facets, std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                std::span<const uint32_t> axes, const double* centre);

}  // namespace hullpeel
