#include "queries/nd_layer_hull.h"

#include <CGAL/FPU.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <span>
#include <stdexcept>
#include <utility>

#include "space/exact_hull_nd.h"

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
    for (size_t i = 1; i < count && basis.size() < d; ++i) {
        for (size_t a = 0; a < d; ++a)
            v[a] = Rational(rows[i * d + a]) - Rational(hull.origin[a]);
        for (size_t t = 0; t < basis.size(); ++t)
            if (v[pivots[t]] != 0) {
                Rational f = v[pivots[t]];
                for (size_t a = 0; a < d; ++a)
                    v[a] -= f * basis[t][a];
            }
        size_t pivot = 0;
        while (pivot < d && v[pivot] == 0)
            ++pivot;
        if (pivot == d)
            continue;
        Rational scale = v[pivot];
        for (size_t a = 0; a < d; ++a)
            v[a] /= scale;
        for (size_t t = 0; t < basis.size(); ++t)
            if (basis[t][pivot] != 0) {
                Rational f = basis[t][pivot];
                for (size_t a = 0; a < d; ++a)
                    basis[t][a] -= f * v[a];
            }
        basis.push_back(v);
        pivots.push_back(pivot);
    }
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
    if (hull.directions.empty())
        return true;
    const size_t d = hull.dimension;
    std::vector<Rational> offset(hull.axes.size());
    for (size_t t = 0; t < hull.axes.size(); ++t)
        offset[t] = Rational(q[hull.axes[t]]) - Rational(hull.origin[hull.axes[t]]);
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

void orientFacets(LayerHullNd& hull, size_t count) {
    const size_t m = hull.axes.size();
    CGAL::Protect_FPU_rounding<true> upward;
    std::vector<HyperplaneForm> kept;
    std::vector<int8_t> inside;
    for (HyperplaneForm& plane : hull.facets) {
        // Every point of the layer is on the facet or on its inner side:
        // the first one off it tells which side that is.
        int side = 0;
        for (size_t i = 0; i < count && side == 0; ++i)
            side = formSignRoundedUp(plane, hull.projected.data() + i * m, ownAxes(m));
        if (side == 0)
            continue;
        kept.push_back(std::move(plane));
        inside.push_back(static_cast<int8_t>(side));
    }
    hull.facets = std::move(kept);
    hull.inside = std::move(inside);
}

}  // namespace

LayerHullNd layerHullNd(const std::vector<double>& rows, size_t d, const std::function<void()>& check) {
    LayerHullNd hull;
    hull.dimension = d;
    const size_t count = rows.size() / d;
    hull.low.assign(rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(d));
    hull.high = hull.low;
    for (size_t i = 1; i < count; ++i)
        for (size_t a = 0; a < d; ++a) {
            hull.low[a] = std::min(hull.low[a], rows[i * d + a]);
            hull.high[a] = std::max(hull.high[a], rows[i * d + a]);
        }
    findFlat(hull, rows, count);
    const size_t m = hull.axes.size();
    hull.projected.resize(count * m);
    for (size_t i = 0; i < count; ++i)
        for (size_t t = 0; t < m; ++t)
            hull.projected[i * m + t] = rows[i * d + hull.axes[t]];
    if (m < 2)
        return hull;
    // The facets are the certified hull's (exact_hull_nd.h): simplices of
    // m rows on the boundary. Their sides are taken here again, on this
    // flat's own axes.
    std::vector<uint32_t> all(count);
    for (size_t i = 0; i < count; ++i)
        all[i] = static_cast<uint32_t>(i);
    CertifiedHullNd certified = certifiedHullNd(rows, d, all, check);
    if (certified.affineDimension != m)
        throw std::logic_error("the certified hull's flat is not the layer's");
    for (size_t f = 0; f < certified.facetCount(); ++f) {
        std::array<const double*, kMostAxes> vertices{};
        for (size_t j = 0; j < m; ++j)
            vertices[j] = hull.projected.data() + static_cast<size_t>(certified.facets[f * m + j]) * m;
        hull.facets.push_back(hyperplaneFormOf(std::span<const double* const>(vertices.data(), m), ownAxes(m)));
    }
    orientFacets(hull, count);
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
    std::vector<double> own(m);
    for (size_t t = 0; t < m; ++t)
        own[t] = q[hull.axes[t]];
    CGAL::Protect_FPU_rounding<true> upward;
    auto outside = [&](size_t f) {
        int side = formSignRoundedUp(hull.facets[f], own.data(), ownAxes(m));
        return side != 0 && side != hull.inside[f];
    };
    if (lastSeparating < hull.facets.size() && outside(lastSeparating))
        return false;
    for (size_t f = 0; f < hull.facets.size(); ++f)
        if (f != lastSeparating && outside(f)) {
            lastSeparating = static_cast<uint32_t>(f);
            return false;
        }
    return true;
}

}  // namespace hullpeel
