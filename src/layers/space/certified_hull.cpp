// The certificate, every sign exact (exact_orientation_nd.h):
// - each facet (qhull's flat pieces dropped, facet_ridges.h) is a proper
//   simplex with the centre c (a point of doubles near the corners' mean)
//   strictly inside it, and oriented by c;
// - the facets close up (each ridge in two facets, all connected) and
//   bend inward at every ridge (a neighbour's far corner on or inside);
// - one ray from c meets one facet only: a closed, locally convex surface
//   around c, met once by a ray, bounds a convex polytope P whose cones
//   from c cut space without overlap;
// - each proposed corner v is a strict maximum of a linear function
//   (qhull's normals around v, summed) over its neighbours on the surface:
//   a strict local maximum on a convex polytope is its only maximum, so v
//   is a corner of P;
// - every other row lies in P: the cone from c it lies in is found by a
//   walk across the cones, then its side of that cone's facet.
// Then P is the hull, and its corners are exactly the proposed corners.
#include "space/certified_hull.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <memory>
#include <utility>

#include "space/cone_walk.h"
#include "space/exact_orientation_nd.h"
#include "space/facet_ridges.h"
#include "space/facet_surface.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

bool orientAndClose(Surface& s) {
    const size_t k = s.k;
    makeFacetForms(s);
    // Closed and bending inward: g across from corner i of f has f across
    // from its far corner, which lies on or inside f's side.
    std::atomic<bool> bends{true};
    forOnPool(tbb::blocked_range<size_t>(0, s.facets(), 256), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t f = r.begin(); f < r.end() && bends.load(std::memory_order_relaxed); ++f)
            for (size_t i = 0; i < k; ++i) {
                size_t g = s.across[f * k + i];
                size_t far = k;
                for (size_t j = 0; j < k; ++j)
                    if (s.across[g * k + j] == f)
                        far = j;
                if (far == k || s.side(f, k, s.corner[g * k + far]) > 0)
                    bends = false;
            }
    });
    if (!bends)
        return false;
    std::vector<uint8_t> reached(s.facets(), 0);
    std::vector<uint32_t> stack{0};
    reached[0] = 1;
    size_t count = 1;
    while (!stack.empty()) {
        size_t f = stack.back();
        stack.pop_back();
        for (size_t i = 0; i < k; ++i) {
            uint32_t g = s.across[f * k + i];
            if (!reached[g]) {
                reached[g] = 1;
                ++count;
                stack.push_back(g);
            }
        }
    }
    return count == s.facets();
}

// `direct`: by the rows' own signs, not the cones' forms (the ray meets
// every facet once; the forms are made for the walks, facet by facet).
bool inCone(const Surface& s, size_t f, const double* q, bool strictly, bool direct = false) {
    for (size_t i = 0; i < s.k; ++i) {
        int sign = direct ? s.rowsSide(f, i, q) : s.side(f, i, q);
        if (sign < 0 || (strictly && sign == 0))
            return false;
    }
    return true;
}

// One ray from the centre, through a point of facet 0, in facet 0's cone alone.
bool metOnce(const Surface& s) {
    std::vector<double> through(s.in.dimension, 0.0);
    for (size_t a = 0; a < s.k; ++a) {
        double sum = 0;
        for (size_t i = 0; i < s.k; ++i)
            sum += s.corner[i][s.in.axes[a]];
        through[s.in.axes[a]] = sum / double(s.k);
    }
    if (!inCone(s, 0, through.data(), true))
        return false;
    // A facet's cone lies where its form rises from the centre's value:
    // a facet the ray certainly falls away from needs no cone test.
    std::atomic<bool> once{true};
    forOnPool(tbb::blocked_range<size_t>(1, s.facets(), 256), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t g = r.begin(); g < r.end() && once.load(std::memory_order_relaxed); ++g)
            if (!certainlyLowerAlong(s.facetForms[g], s.centre.data(), through.data(), s.in.axes) &&
                inCone(s, g, through.data(), false, true))
                once = false;
    });
    return once;
}

bool cornersStrict(const Surface& s, const std::vector<double>& normals) {
    const size_t k = s.k;
    const size_t n = s.in.subset.size();
    // The facets around each corner, packed: around[first[v] .. first[v + 1]).
    std::vector<size_t> first(n + 1, 0);
    for (uint32_t c : s.cornerAt)
        ++first[c + 1];
    for (size_t v = 0; v < n; ++v)
        first[v + 1] += first[v];
    std::vector<uint32_t> around(first.back());
    std::vector<size_t> fill(first.begin(), first.end() - 1);
    for (size_t j = 0; j < s.cornerAt.size(); ++j)
        around[fill[s.cornerAt[j]]++] = static_cast<uint32_t>(j / k);
    // The corners alone, numbered, so that a chunk's marks cost a slot a corner.
    std::vector<uint32_t> corners, number(n, 0);
    for (uint32_t v = 0; v < n; ++v)
        if (first[v] != first[v + 1]) {
            number[v] = static_cast<uint32_t>(corners.size());
            corners.push_back(v);
        }
    std::atomic<bool> strict{true};
    forOnPool(tbb::blocked_range<size_t>(0, corners.size(), 16), [&](const tbb::blocked_range<size_t>& r) {
        std::vector<double> h(k);
        std::vector<uint32_t> link;
        std::vector<uint32_t> seenBy(corners.size(), 0);  // the corner + 1 that listed a neighbour last
        for (size_t c = r.begin(); c < r.end() && strict.load(std::memory_order_relaxed); ++c) {
            const uint32_t v = corners[c];
            std::fill(h.begin(), h.end(), 0.0);
            link.clear();
            for (size_t j = first[v]; j < first[v + 1]; ++j) {
                const size_t f = around[j];
                for (size_t a = 0; a < k; ++a)
                    h[a] += normals[f * k + a];
                for (size_t i = 0; i < k; ++i) {
                    uint32_t w = s.cornerAt[f * k + i];
                    if (w != v && seenBy[number[w]] != c + 1) {
                        seenBy[number[w]] = static_cast<uint32_t>(c + 1);
                        link.push_back(w);
                    }
                }
            }
            if (!std::all_of(h.begin(), h.end(), [](double x) { return std::isfinite(x); })) {
                strict = false;
                break;
            }
            for (uint32_t w : link)
                if (differenceDotSign(h, s.rowAt(v), s.rowAt(w), s.in.axes) <= 0) {
                    strict = false;
                    break;
                }
        }
    });
    return strict;
}

}  // namespace

CertifyOutcome certifyFacets(const HullInput& in, std::span<const uint32_t> proposed, QhullFacets facets) {
    CertifyOutcome outcome;
    const size_t k = in.axes.size();
    if (facets.corners.empty())
        return outcome;
    FacetSet joined{std::move(facets.corners), std::move(facets.normals), {}, {}};
    std::vector<uint8_t> isCorner(in.subset.size(), 0);
    for (uint32_t& c : joined.corners) {
        c = proposed[c];
        isCorner[c] = 1;
    }
    std::vector<double> centre(in.dimension, 0.0);
    size_t cornerCount = 0;
    for (uint32_t p = 0; p < isCorner.size(); ++p)
        if (isCorner[p]) {
            ++cornerCount;
            for (size_t a = 0; a < k; ++a)
                centre[in.axes[a]] += in.rows[size_t{in.subset[p]} * in.dimension + in.axes[a]];
        }
    for (size_t a = 0; a < k; ++a)
        centre[in.axes[a]] /= double(cornerCount);
    if (!joinFacets(joined, in.rows, in.dimension, in.subset, in.axes, centre.data()))
        return outcome;
    Surface s{in, k, {}, std::move(joined.corners), std::move(joined.across), std::move(centre),
              std::move(joined.forms), {}, {}};
    std::fill(isCorner.begin(), isCorner.end(), 0);
    for (uint32_t c : s.cornerAt) {
        s.corner.push_back(s.rowAt(c));
        isCorner[c] = 1;
    }
    if (!orientAndClose(s) || !metOnce(s) || !cornersStrict(s, joined.normals))
        return outcome;
    std::vector<uint32_t> order = inDirectionOrder(s, isCorner);
    std::vector<uint8_t> outside(in.subset.size(), 0);
    forOnPool(tbb::blocked_range<size_t>(0, order.size(), 2048), [&](const tbb::blocked_range<size_t>& r) {
        size_t start = 0;
        for (size_t j = r.begin(); j < r.end(); ++j)
            if (locate(s, s.rowAt(order[j]), start) > 0)
                outside[order[j]] = 1;
    });
    for (uint32_t p = 0; p < outside.size(); ++p)
        if (outside[p])
            outcome.outside.push_back(p);
    if (!outcome.outside.empty())
        return outcome;
    CertifiedHullNd& hull = outcome.hull;
    hull.dimension = in.dimension;
    hull.affineDimension = k;
    hull.axes.assign(in.axes.begin(), in.axes.end());
    hull.frame.assign(in.frame.begin(), in.frame.end());
    for (uint32_t p = 0; p < isCorner.size(); ++p)
        if (isCorner[p])
            hull.vertices.push_back(in.subset[p]);
    std::sort(hull.vertices.begin(), hull.vertices.end());
    for (uint32_t position : s.cornerAt)
        hull.facets.push_back(in.subset[position]);
    hull.facetSigns.assign(s.facets(), -1);
    outcome.certified = true;
    return outcome;
}

}  // namespace hullpeel
