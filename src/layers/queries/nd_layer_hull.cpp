#include "queries/nd_layer_hull.h"

#include <algorithm>
#include <cmath>
#include <span>
#include <utility>

#include "hull/qhull_rows.h"
#include "hullpeel/layer_errors.h"

namespace hullpeel {

namespace {

using Rational = CGAL::Gmpq;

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

// The facets of the hull of `count` points of m values each (full
// dimensional in m), each as its vertices: qhull's hull, proposed in
// floating point on the points moved into the unit box (qhull's
// arithmetic needs a range; the proposal needs only the points' rough
// shape), with qhull's joggle where it refuses them as nearly flat. A
// certified hull of the points replaces this function, and only it.
std::vector<std::vector<uint32_t>> proposedFacets(const std::vector<double>& points, size_t m, size_t count,
                                                  uint32_t layer) {
    std::vector<double> moved(points.begin(), points.begin() + static_cast<std::ptrdiff_t>(count * m));
    for (size_t a = 0; a < m; ++a) {
        double low = points[a], high = points[a];
        for (size_t i = 1; i < count; ++i) {
            low = std::min(low, points[i * m + a]);
            high = std::max(high, points[i * m + a]);
        }
        // Halves first: the range of values near the largest double
        // overflows.
        double middle = low / 2 + high / 2, half = high / 2 - low / 2;
        for (size_t i = 0; i < count; ++i)
            moved[i * m + a] = half > 0 ? (points[i * m + a] / 2 - middle / 2) / half : 0;
    }
    for (bool joggle : {false, true})
        if (std::optional<std::vector<std::vector<uint32_t>>> facets = qhullRowFacets(moved, m, count, joggle))
            return std::move(*facets);
    throw QhullRefusal(layer, 0, "");
}

// m of a facet's vertices that span its hyperplane (affinely independent,
// decided exactly); fewer when they span less (no facet then). A facet of
// m vertices is taken as it is: were they dependent, no point of the
// layer would be off their "hyperplane", and orientFacets drops it.
std::vector<const double*> spanningVertices(const std::vector<double>& points, size_t m,
                                            const std::vector<uint32_t>& vertices) {
    std::vector<const double*> chosen;
    if (vertices.size() == m) {
        for (uint32_t id : vertices)
            chosen.push_back(points.data() + static_cast<size_t>(id) * m);
        return chosen;
    }
    std::vector<std::vector<Rational>> basis;
    std::vector<size_t> pivots;
    std::vector<Rational> v(m);
    for (uint32_t id : vertices) {
        const double* p = points.data() + static_cast<size_t>(id) * m;
        if (chosen.empty()) {
            chosen.push_back(p);
            continue;
        }
        for (size_t a = 0; a < m; ++a)
            v[a] = Rational(p[a]) - Rational(chosen[0][a]);
        for (size_t t = 0; t < basis.size(); ++t)
            if (v[pivots[t]] != 0) {
                Rational f = v[pivots[t]] / basis[t][pivots[t]];
                for (size_t a = 0; a < m; ++a)
                    v[a] -= f * basis[t][a];
            }
        size_t pivot = 0;
        while (pivot < m && v[pivot] == 0)
            ++pivot;
        if (pivot == m)
            continue;
        basis.push_back(v);
        pivots.push_back(pivot);
        chosen.push_back(p);
        if (chosen.size() == m)
            break;
    }
    return chosen;
}

void orientFacets(LayerHullNd& hull, size_t count) {
    const size_t m = hull.axes.size();
    SidesGuard guard;
    std::vector<FacetPlane> kept;
    std::vector<int8_t> inside;
    for (FacetPlane& plane : hull.facets) {
        // Every point of the layer is on the facet or on its inner side:
        // the first one off it tells which side that is.
        int side = 0;
        for (size_t i = 0; i < count && side == 0; ++i)
            side = sideOf(plane, hull.projected.data() + i * m, m);
        if (side == 0)
            continue;
        kept.push_back(std::move(plane));
        inside.push_back(static_cast<int8_t>(side));
    }
    hull.facets = std::move(kept);
    hull.inside = std::move(inside);
}

}  // namespace

LayerHullNd layerHullNd(const std::vector<double>& rows, size_t d, uint32_t layer) {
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
    std::vector<std::vector<uint32_t>> facets = proposedFacets(hull.projected, m, count, layer);
    {
        SidesGuard guard;
        for (const std::vector<uint32_t>& facet : facets) {
            std::vector<const double*> vertices = spanningVertices(hull.projected, m, facet);
            if (vertices.size() == m)
                hull.facets.push_back(facetPlane(std::move(vertices), m));
        }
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
    SidesGuard guard;
    auto outside = [&](size_t f) {
        int side = sideOf(hull.facets[f], own.data(), m);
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
