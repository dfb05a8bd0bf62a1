#include "space/witness_cover.h"

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>
#include <memory>
#include <numeric>
#include <unordered_set>

#include "space/certified_hull.h"
#include "space/cone_walk.h"
#include "space/exact_hull_nd.h"
#include "space/facet_ridges.h"
#include "space/facet_surface.h"
#include "threads/pool_use.h"

namespace hullpeel {

WitnessCover emptyCover(size_t rowCount, size_t dimension) {
    WitnessCover cover;
    cover.dimension = dimension;
    cover.witnessOf.assign(rowCount, WitnessCover::kNone);
    return cover;
}

size_t releasePeeled(WitnessCover& cover, std::span<const uint32_t> peeled) {
    size_t back = 0;
    for (uint32_t r : peeled) {
        auto found = cover.simplicesOf.find(r);
        if (found == cover.simplicesOf.end())
            continue;
        for (uint32_t simplex : found->second) {
            if (cover.released[simplex])
                continue;
            cover.released[simplex] = 1;
            for (uint32_t q : cover.witnessed[simplex])
                if (cover.witnessOf[q] == simplex) {
                    cover.witnessOf[q] = WitnessCover::kNone;
                    ++back;
                }
            std::vector<uint32_t>().swap(cover.witnessed[simplex]);
        }
        cover.simplicesOf.erase(found);
    }
    return back;
}

namespace {

// The row of `deep` on no facet of its hull that lies nearest the mean of
// the corners (in floating point: any row strictly inside serves, a
// central one makes fewer thin simplices).
uint32_t innerRowOf(std::span<const double> rows, size_t d, std::span<const uint32_t> deep,
                    const std::vector<uint32_t>& corners, const std::unordered_set<uint32_t>& onFacets) {
    // Each axis by a power of two near 1, so that neither the mean nor
    // the squares overflow or vanish.
    std::vector<int> exponents(d, 0);
    for (size_t a = 0; a < d; ++a) {
        double largest = 0;
        for (uint32_t v : corners)
            largest = std::max(largest, std::fabs(rows[size_t{v} * d + a]));
        exponents[a] = largest > 0 ? std::ilogb(largest) : 0;
    }
    auto at = [&](uint32_t r, size_t a) { return std::ldexp(rows[size_t{r} * d + a], -exponents[a]); };
    std::vector<double> mean(d, 0.0);
    for (uint32_t v : corners)
        for (size_t a = 0; a < d; ++a)
            mean[a] += at(v, a) / double(corners.size());
    uint32_t best = WitnessCover::kNone;
    double nearest = std::numeric_limits<double>::infinity();
    for (uint32_t r : deep) {
        if (onFacets.count(r))
            continue;
        double distance = 0;
        for (size_t a = 0; a < d; ++a) {
            double t = at(r, a) - mean[a];
            distance += t * t;
        }
        if (distance < nearest) {
            nearest = distance;
            best = r;
        }
    }
    return best;
}

// q in the closed simplex of facet f's corners and the centre: on the
// centre's side of the facet (joinFacets made the centre's orientation
// negative, never 0) and on each corner's side of the face through the
// centre and the other corners (the corner's sign there is the centre's
// against the facet, flipped: positive).
bool inSimplex(const Surface& s, size_t f, const double* q) {
    if (s.side(f, s.k, q) > 0)
        return false;
    for (size_t i = 0; i < s.k; ++i)
        if (s.side(f, i, q) < 0)
            return false;
    return true;
}

}  // namespace

size_t witnessAgainst(WitnessCover& cover, std::span<const double> rows, std::span<const uint32_t> candidates,
                      std::span<const uint32_t> deep, const std::function<void()>& check) {
    const size_t d = cover.dimension;
    CertifiedHullNd hull = certifiedHullNd(rows, d, deep, check);
    if (hull.affineDimension != d)
        return 0;
    // The facets' rows: the corners, and rows on the boundary that the
    // facets' simplices may take too.
    std::unordered_set<uint32_t> anchors(hull.facets.begin(), hull.facets.end());
    const uint32_t inner = innerRowOf(rows, d, deep, hull.vertices, anchors);
    if (inner == WitnessCover::kNone)
        return 0;
    // The subset the walks see: the candidates, then the simplices' rows
    // that are not among them (witnessed already, which does not matter:
    // a witnessed row is still a row left).
    anchors.insert(inner);
    std::vector<uint32_t> subset(candidates.begin(), candidates.end());
    std::unordered_map<uint32_t, uint32_t> positionOf;
    for (uint32_t p = 0; p < subset.size(); ++p)
        if (anchors.count(subset[p]))
            positionOf[subset[p]] = p;
    for (uint32_t a : anchors)
        if (!positionOf.count(a)) {
            positionOf[a] = static_cast<uint32_t>(subset.size());
            subset.push_back(a);
        }
    FacetSet joined;
    for (uint32_t r : hull.facets)
        joined.corners.push_back(positionOf.at(r));
    joined.normals.assign(joined.corners.size(), 0.0);
    std::vector<uint32_t> axes(d);
    std::iota(axes.begin(), axes.end(), 0u);
    std::vector<double> centre(rows.begin() + static_cast<std::ptrdiff_t>(size_t{inner} * d),
                               rows.begin() + static_cast<std::ptrdiff_t>(size_t{inner} * d + d));
    if (!joinFacets(joined, rows, d, subset, axes, centre.data()))
        return 0;
    HullInput in{rows, d, subset, axes, {}};
    Surface s{in, d, {}, std::move(joined.corners), std::move(joined.across), std::move(centre),
              std::move(joined.forms), {}, {}};
    for (uint32_t c : s.cornerAt)
        s.corner.push_back(s.rowAt(c));
    makeFacetForms(s);
    std::vector<uint8_t> isAnchor(subset.size(), 0);
    for (uint32_t a : anchors)
        isAnchor[positionOf.at(a)] = 1;
    const std::vector<uint32_t> order = inDirectionOrder(s, isAnchor);
    std::vector<uint32_t> facetOf(order.size(), WitnessCover::kNone);
    forOnPool(tbb::blocked_range<size_t>(0, order.size(), 2048), [&](const tbb::blocked_range<size_t>& r) {
        size_t start = 0;
        for (size_t j = r.begin(); j < r.end(); ++j) {
            const double* q = s.rowAt(order[j]);
            if (locate(s, q, start) < 0 && inSimplex(s, start, q))
                facetOf[j] = static_cast<uint32_t>(start);
        }
    });
    // One simplex a facet that witnesses a row, numbered on from the cover's.
    std::unordered_map<uint32_t, uint32_t> simplexOf;
    size_t given = 0;
    for (size_t j = 0; j < order.size(); ++j) {
        const uint32_t f = facetOf[j];
        if (f == WitnessCover::kNone)
            continue;
        auto [at, fresh] = simplexOf.try_emplace(f, static_cast<uint32_t>(cover.witnessed.size()));
        if (fresh) {
            cover.witnessed.emplace_back();
            cover.released.push_back(0);
            for (size_t i = 0; i <= d; ++i) {
                uint32_t row = i < d ? subset[s.cornerAt[size_t{f} * d + i]] : inner;
                cover.simplexRows.push_back(row);
                cover.simplicesOf[row].push_back(at->second);
            }
        }
        const uint32_t q = subset[order[j]];
        cover.witnessOf[q] = at->second;
        cover.witnessed[at->second].push_back(q);
        ++given;
    }
    return given;
}

}  // namespace hullpeel
