/*
 * Turns a certified hull into a form that can be asked many times whether it holds a point, with
 * exact answers. layerHullOf gathers the hull's rows, takes their box, finds their flat, projects
 * them on the flat's axes and builds the facets; the order matters, since each step reads what the
 * one before it stored. holdsQuery goes from cheap tests to dear ones: box, flat, the remembered
 * facet, cones of facets, blocks, single facets, and exact orientations last. A facet number means
 * the same facet in facetRows, inside and filterBlocks, and in the remembered number.
 */
#include "queries/nd_layer_hull.h"

#include <CGAL/FPU.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>

#include "queries/facet_filter.h"
#include "space/exact_orientation_nd.h"

namespace hullpeel {

namespace {

using Rational = CGAL::Gmpq;

// The projected rows' own axes, 0..m-1: the facets' forms read them all.
constexpr std::array<uint32_t, kMostAxes> kAllAxes{0, 1, 2, 3, 4, 5, 6, 7};

std::span<const uint32_t> ownAxes(size_t m) { return std::span<const uint32_t>(kAllAxes.data(), m); }

// The flat of the rows: their differences to the first row reduced
// exactly (rows echelon, each pivot 1 and alone in its column).
void findFlat(LayerHullNd& hull, const std::vector<double>& rows, size_t count) {
    const size_t d = hull.dimension;
    hull.origin.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(d));
    std::vector<std::vector<Rational>> basis;
    std::vector<size_t> pivots;
    std::vector<Rational> v(d);
    // Gauss-Jordan reduction, one row at a time, until d directions are found. With d = 4 and
    // differences (2,2,4,0) and (0,3,3,0), the first scales to (1,1,2,0) and the second to
    // (0,1,1,0); clearing axis 1 from the first leaves (1,0,1,0), so the axes are 0 and 1.
    for (size_t i = 1; i < count && basis.size() < d; ++i) {
        for (size_t a = 0; a < d; ++a)
            v[a] = Rational(rows[i * d + a]) - Rational(hull.origin[a]);
        for (size_t t = 0; t < basis.size(); ++t)
            if (v[pivots[t]] != 0) {
                // A copy, because the loop sets this very entry to 0 and still needs the factor
                // for the later axes.
                Rational f = v[pivots[t]];
                for (size_t a = 0; a < d; ++a)
                    v[a] -= f * basis[t][a];
            }
        size_t pivot = 0;
        while (pivot < d && v[pivot] == 0)
            ++pivot;
        // Nothing is left of the difference: the row lies in the flat found so far and adds no
        // direction.
        if (pivot == d)
            continue;
        Rational scale = v[pivot];
        for (size_t a = 0; a < d; ++a)
            v[a] /= scale;
        // Earlier directions must be 0 on the new pivot, or inFlat could not read the factors
        // straight off the query's coordinates.
        for (size_t t = 0; t < basis.size(); ++t)
            if (basis[t][pivot] != 0) {
                Rational f = basis[t][pivot];
                for (size_t a = 0; a < d; ++a)
                    basis[t][a] -= f * v[a];
            }
        basis.push_back(v);
        pivots.push_back(pivot);
    }
    // Pivots are found in row order, but inFlat walks the axes in step with the coordinates and
    // needs them increasing.
    std::vector<size_t> order(pivots.size());
    for (size_t t = 0; t < order.size(); ++t)
        order[t] = t;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) { return pivots[a] < pivots[b]; });
    for (size_t t : order) {
        hull.axes.push_back(pivots[t]);
        if (pivots.size() < d)
            hull.directions.push_back(std::move(basis[t]));
    }
}

// Whether q lies in the flat: q - origin is the sum of the directions
// times its own values on the axes.
bool inFlat(const LayerHullNd& hull, const double* q) {
    // There are no directions when the flat is the whole space, or when it is a single point,
    // which holdsQuery's box test has already compared in full.
    if (hull.directions.empty())
        return true;
    const size_t d = hull.dimension;
    std::vector<Rational> offset(hull.axes.size());
    for (size_t t = 0; t < hull.axes.size(); ++t)
        offset[t] = Rational(q[hull.axes[t]]) - Rational(hull.origin[hull.axes[t]]);
    // Pivot axes agree by construction, so the others decide. With origin 0 and directions
    // (1,0,1,0) and (0,1,1,0), q = (5,7,12,0) passes, as 5 + 7 = 12 on axis 2; a 13 there would
    // fail.
    for (size_t a = 0, t = 0; a < d; ++a) {
        if (t < hull.axes.size() && hull.axes[t] == a) {
            ++t;
            continue;
        }
        Rational sum = Rational(hull.origin[a]);
        for (size_t s = 0; s < hull.axes.size(); ++s)
            sum += offset[s] * hull.directions[s][a];
        if (sum != Rational(q[a]))
            return false;
    }
    return true;
}

// The facet's exact orientation with q: 1 when q is strictly outside.
bool outsideExactly(const LayerHullNd& hull, size_t f, const double* own) {
    const size_t m = hull.axes.size();
    std::array<const double*, kMostAxes + 1> points{};
    for (size_t j = 0; j < m; ++j)
        points[j] = hull.projected.data() + size_t{hull.facetRows[f * m + j]} * m;
    points[m] = own;
    int side = orientationOnAxes(std::span<const double* const>(points.data(), m + 1), ownAxes(m));
    // Sign 0 means q is on the facet's hyperplane, which does not put it outside.
    return side != 0 && side != hull.inside[f];
}

// The facets of `hull` in the projected rows, each oriented by the first
// row off it, with its filter; facets of no row off them (none in a
// certified hull) are left out.
void buildFacets(LayerHullNd& hull, const CertifiedHullNd& certified, const std::vector<uint32_t>& used) {
    const size_t m = hull.axes.size(), count = used.size();
    std::vector<HyperplaneForm> forms;
    std::vector<uint32_t> local(certified.facets.size());
    // Facets name distinct rows, while projected holds just the rows in `used`; with used = {3, 8,
    // 20}, row 8 becomes 1. The search finds every facet row because layerHullOf put them all in
    // `used`.
    for (size_t j = 0; j < local.size(); ++j)
        local[j] = static_cast<uint32_t>(std::lower_bound(used.begin(), used.end(), certified.facets[j]) - used.begin());
    for (size_t f = 0; f < certified.facetCount(); ++f) {
        std::array<const double*, kMostAxes> vertices{};
        for (size_t j = 0; j < m; ++j)
            vertices[j] = hull.projected.data() + size_t{local[f * m + j]} * m;
        forms.push_back(hyperplaneFormOf(std::span<const double* const>(vertices.data(), m), ownAxes(m)));
    }
    std::vector<double> filters;  // m + 3 values a facet (facet_filter.h)
    std::vector<int8_t> sides(forms.size(), 0);
    {
        // formSignRoundedUp needs upward rounding; the scope ends it before the filters and the
        // centre are computed.
        CGAL::Protect_FPU_rounding<true> upward;
        for (size_t f = 0; f < forms.size(); ++f)
            for (size_t i = 0; i < count && sides[f] == 0; ++i)
                sides[f] = static_cast<int8_t>(formSignRoundedUp(forms[f], hull.projected.data() + i * m, ownAxes(m)));
    }
    std::vector<uint32_t> kept;
    for (size_t f = 0; f < forms.size(); ++f) {
        if (sides[f] == 0)
            continue;
        kept.push_back(static_cast<uint32_t>(f));
        // The sign is negated to orient the filter outward: a filtered side of 1 then means
        // outside.
        appendFacetFilter(filters, forms[f], hull.projected.data() + size_t{local[f * m]} * m, m, -sides[f]);
    }
    // The facets in runs of like normals (facet_cones.h).
    const size_t stride = m + 3, facets = kept.size();
    std::vector<uint32_t> ends;
    const std::vector<uint32_t> order = coneOrder(filters, m, kFacetBlock, ends);
    std::vector<double> ordered(filters.size());
    // order counts places in kept, not forms: with kept = {0, 2} and order = {1, 0}, facet 0 is
    // form 2. Rows, inner side and filter must move together, or a filter would speak for another
    // facet.
    for (size_t j = 0; j < facets; ++j) {
        const uint32_t f = kept[order[j]];
        hull.facetRows.insert(hull.facetRows.end(), local.begin() + static_cast<std::ptrdiff_t>(f * m),
                              local.begin() + static_cast<std::ptrdiff_t>(f * m + m));
        hull.inside.push_back(sides[f]);
        std::copy_n(filters.begin() + static_cast<std::ptrdiff_t>(order[j] * stride), stride,
                    ordered.begin() + static_cast<std::ptrdiff_t>(j * stride));
    }
    filters = std::move(ordered);
    std::vector<double> centre(m, 0.0);
    // Dividing each term before adding keeps large coordinates from overflowing the sum.
    for (size_t i = 0; i < count; ++i)
        for (size_t t = 0; t < m; ++t)
            centre[t] += hull.projected[i * m + t] / static_cast<double>(count);
    hull.cones = facetCones(filters, m, ends, std::move(centre));
    hull.filterBlocks = filterBlocksOf(filters, m);
}

}  // namespace

LayerHullNd layerHullOf(const CertifiedHullNd& certified, const DistinctRows& rows) {
    const size_t d = rows.dimension;
    LayerHullNd hull;
    hull.dimension = d;
    hull.vertices = certified.vertices;
    // The rows the region needs: its corners and its facets' rows.
    std::vector<uint32_t> used = certified.vertices;
    used.insert(used.end(), certified.facets.begin(), certified.facets.end());
    std::sort(used.begin(), used.end());
    used.erase(std::unique(used.begin(), used.end()), used.end());
    const size_t count = used.size();
    std::vector<double> full(count * d);
    for (size_t i = 0; i < count; ++i)
        std::copy(rows.row(used[i]), rows.row(used[i]) + d, full.begin() + static_cast<std::ptrdiff_t>(i * d));
    hull.low.assign(full.begin(), full.begin() + static_cast<std::ptrdiff_t>(d));
    hull.high = hull.low;
    for (size_t i = 1; i < count; ++i)
        for (size_t a = 0; a < d; ++a) {
            hull.low[a] = std::min(hull.low[a], full[i * d + a]);
            hull.high[a] = std::max(hull.high[a], full[i * d + a]);
        }
    findFlat(hull, full, count);
    const size_t m = hull.axes.size();
    // buildFacets reads m row numbers per facet, so another dimension than the certified one would
    // cut the facet list in the wrong places.
    if (m != certified.affineDimension)
        throw std::logic_error("the certified hull's flat is not its rows'");
    hull.projected.resize(count * m);
    for (size_t i = 0; i < count; ++i)
        for (size_t t = 0; t < m; ++t)
            hull.projected[i * m + t] = full[i * d + hull.axes[t]];
    if (m >= 2)
        buildFacets(hull, certified, used);
    return hull;
}

bool holdsQuery(const LayerHullNd& hull, const double* q, uint32_t& lastSeparating) {
    const size_t d = hull.dimension;
    for (size_t a = 0; a < d; ++a)
        if (q[a] < hull.low[a] || q[a] > hull.high[a])
            return false;
    if (!inFlat(hull, q))
        return false;
    const size_t m = hull.axes.size();
    // In a flat of dimension 0 or 1 the box is the hull.
    if (m < 2)
        return true;
    std::array<double, kMostAxes> own{};
    double largest = 0;
    for (size_t t = 0; t < m; ++t) {
        own[t] = q[hull.axes[t]];
        largest = std::max(largest, std::fabs(own[t]));
    }
    const size_t stride = m + 3, facets = hull.facetCount();
    auto filtered = [&](size_t f) { return filteredSide(hull.filterBlocks, m, f, own.data(), largest); };
    // The remembered number is only a guess and may be past this hull's facets, hence the range
    // check. Any answer but 1 settles nothing, and the full search follows.
    if (lastSeparating < facets && filtered(lastSeparating) == 1)
        return false;
    std::vector<uint32_t> uncertain;
    for (size_t g = 0; g < hull.cones.count(); ++g) {
        if (coneHolds(hull.cones, g, own.data(), largest))
            continue;
        const size_t end = hull.cones.ranges[2 * g + 1];
        // Dividing by kFacetBlock finds the block, so a cone's range has to start at a multiple of
        // it. The last block may be part full, which is why the inner loop also stops at `end`.
        for (size_t first = hull.cones.ranges[2 * g]; first < end; first += kFacetBlock) {
            const double* block = hull.filterBlocks.data() + (first / kFacetBlock) * stride * kFacetBlock;
            if (blockInside(block, m, own.data(), largest))
                continue;
            for (size_t f = first; f < std::min(first + kFacetBlock, end); ++f) {
                int side = filtered(f);
                if (side == 1) {
                    lastSeparating = static_cast<uint32_t>(f);
                    return false;
                }
                // Exact work is put off, since a later facet may still reject the query by its
                // filter alone.
                if (side == 0)
                    uncertain.push_back(static_cast<uint32_t>(f));
            }
        }
    }
    // Reached when no filter put q outside. The first undecided facet that has q strictly outside
    // ends the search; if none does, q is held.
    for (uint32_t f : uncertain)
        if (outsideExactly(hull, f, own.data())) {
            lastSeparating = f;
            return false;
        }
    return true;
}

}  // namespace hullpeel
