// Groups of facets whose outward normals point nearly the same way, so
// that a query far from a group's side of the hull is shown inside all of
// its facets by one test instead of one a facet. A group is a leaf of a
// median split of the unit normals (runs of whole filter blocks); its
// test bounds, for every facet f of it, the filter's
//   G_f(q) + E_f(q)   (facet_filter.h: exact side <= this)
// by writing n_f = s_f a + e_f (a the group's axis, s_f = n_f . a) around
// the hull's centre c, w = q - c:
//   G_f(q) = s_f (a . w) + e_f . w + G_f(c)
//          <= s_f [a . w + spread |w| - depth] ,
// spread >= |e_f| / s_f, depth <= -(G_f(c) + E_f(c)) / s_f, and the
// error E_f(q) = A_f max|q| + B_f <= s_f (slopeRatio max|q| + boundRatio).
// When the bracket is negative, every facet of the group holds q. Each
// ratio is taken with a margin far above its rounding (2^-30 relative,
// 2^-40 absolute on the spread); a group with a facet not along its axis
// (s_f <= 0) or without a filter, or with its centre not strictly inside,
// is never skipped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace hullpeel {

struct FacetCones {
    size_t m = 0;
    std::vector<double> centre;  // m values
    // Per group: its axis (m values), spread, slopeRatio, boundRatio,
    // depth, and its first and end facet (multiples of the block size but
    // for the last end).
    std::vector<double> groups;
    std::vector<uint32_t> ranges;  // two a group
    size_t count() const { return ranges.size() / 2; }
};

// The order of the facets (whose filters are `filters`, m + 3 values a
// facet) that makes the groups runs, and the groups' ends in that order.
std::vector<uint32_t> coneOrder(const std::vector<double>& filters, size_t m, size_t blockSize,
                                std::vector<uint32_t>& ends);

// The groups of `filters` (already in cone order) ending at `ends`,
// around `centre` (the mean of the hull's rows, m values).
FacetCones facetCones(const std::vector<double>& filters, size_t m, const std::vector<uint32_t>& ends,
                      std::vector<double> centre);

// Whether group g's test shows every facet of it holding q: own (m
// values of q on the hull's axes), largest = max |own|.
bool coneHolds(const FacetCones& cones, size_t g, const double* own, double largest);

}  // namespace hullpeel
