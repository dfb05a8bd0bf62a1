// The floating-point filter of a hull's facets (nd_layer_hull.h): per
// facet its outward normal in doubles, its offset and a proven bound on
// its error, so that most sides are decided by m products, and the rest
// exactly. The filters are kept by blocks of kFacetBlock facets, value by
// value (block b's value i of facet j at (b * (m + 3) + i) * kFacetBlock
// + j), so that a block's signs are one pass of the vector units; the
// last block is padded with facets that hold everything.
#pragma once

#include <cstddef>
#include <vector>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

inline constexpr size_t kFacetBlock = 8;

// Appends the filter of the facet with exact form `form` (its first row
// `base`, m values; `outward` the form's sign on the outer side): m + 3
// values, the normal, the offset, the slope and the bound of the error.
void appendFacetFilter(std::vector<double>& filters, const HyperplaneForm& form, const double* base, size_t m,
                       int outward);

// The filters (m + 3 values a facet, in facet order) by blocks.
std::vector<double> filterBlocksOf(const std::vector<double>& filters, size_t m);

// 1: q (own: m values, largest = max |own|) strictly outside facet f,
// -1: strictly inside, 0: the filter cannot tell.
int filteredSide(const std::vector<double>& blocks, size_t m, size_t f, const double* own, double largest);

// Whether the filter puts q strictly inside every facet of the block at
// `block`.
bool blockInside(const double* block, size_t m, const double* own, double largest);

}  // namespace hullpeel
