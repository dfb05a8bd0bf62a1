// The certified hull of a set of rows in 2 to 8 dimensions, every decision
// exact on the doubles the rows hold: which rows are its corners, and its
// boundary as simplices of rows, so that "is q in the hull" takes exact
// orientation signs only. A set that spans less than its dimension (a
// flat set) is described in its own affine hull, in coordinates of the
// axes on which it projects one to one (such a projection keeps every
// orientation sign up to one common sign, so convexity in the flat is
// convexity of the projected rows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace hullpeel {

struct CertifiedHullNd {
    size_t dimension = 0;        // of the rows
    size_t affineDimension = 0;  // k, 0..dimension: that of the set's affine hull
    // k coordinate axes (increasing) on which the affine hull projects one
    // to one; all axes when k == dimension.
    std::vector<uint32_t> axes;
    // k + 1 rows of the set, affinely independent: the affine hull's frame.
    std::vector<uint32_t> frame;
    // The corners (vertices) of the hull, row numbers, increasing. Rows on
    // a facet or any lower face are not among them.
    std::vector<uint32_t> vertices;
    // The relative boundary cut into simplices of k rows each (facets, one
    // after the other), every one a row of the set lying on the boundary.
    // facetSigns[f] is the sign facetOrientation(hull, rows, f, q) takes for
    // q strictly inside the hull: the hull is the q of the affine hull with
    // no facet's orientation of the other sign. k == 1: the two end rows
    // (one row each); k == 0: none.
    std::vector<uint32_t> facets;
    std::vector<int8_t> facetSigns;
    size_t facetCount() const { return affineDimension == 0 ? 0 : facets.size() / affineDimension; }
};

struct HullLookahead;

// The certified hull of the rows `subset` of `rows` (row-major, `dimension`
// values a row, distinct values); the subset is not empty. `check`, when
// given, is called on this thread now and then while qhull works, as
// qhull_rows.h says; what it throws stops the hull and is rethrown.
// `lookahead`, when given (a peel's, hull_lookahead.h), takes the proposal
// made for this subset while the hull before was certified, and makes the
// next one while this one is, on a thread of its own where there are two.
CertifiedHullNd certifiedHullNd(std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                                const std::function<void()>& check = {}, HullLookahead* lookahead = nullptr);

// The sign (-1, 0, 1) of the k-dimensional orientation of facet f's rows
// followed by q (dimension values), on the hull's axes: the determinant of
// [a_2 - a_1, ..., a_k - a_1, q - a_1], the rows' and q's coordinates on
// `axes`, a_i the facet's rows in order.
int facetOrientation(const CertifiedHullNd& hull, std::span<const double> rows, size_t facet, const double* q);

// Whether q (dimension values) lies in the hull's affine hull, exactly.
bool inAffineHull(const CertifiedHullNd& hull, std::span<const double> rows, const double* q);

// Whether q lies in the closed hull (a facet or a corner counts as in),
// by the affine hull and every facet's sign: O(facets) exact signs.
bool inCertifiedHull(const CertifiedHullNd& hull, std::span<const double> rows, const double* q);

}  // namespace hullpeel
