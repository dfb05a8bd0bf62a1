// The depth entry of every dimension: the checks, the peeling of the data
// by the dimension's engine (any_dimension.h), then the dimension's own
// location of the queries in the layers' hulls.
#include <algorithm>
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>
#include <utility>

#include "driver/route_tuning.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/peeling_depth.h"
#include "queries/ddalpha_convention.h"
#include "queries/depth_3d.h"
#include "queries/depth_nd.h"
#include "queries/plane_depth.h"

namespace hullpeel {

namespace {

// Whether every query equals a data row (-0.0 equal to 0.0, as the
// peel's distinct rows have it).
bool queriesAreDataRows(const PointRows& data, const PointRows& queries) {
    const size_t d = data.dimension;
    std::vector<uint32_t> order(data.size());
    for (uint32_t i = 0; i < order.size(); ++i)
        order[i] = i;
    auto row = [d](const PointRows& rows, size_t i) { return rows.coordinates.data() + i * d; };
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return std::lexicographical_compare(row(data, a), row(data, a) + d, row(data, b), row(data, b) + d);
    });
    for (size_t i = 0; i < queries.size(); ++i) {
        const double* q = row(queries, i);
        auto at = std::lower_bound(order.begin(), order.end(), q, [&](uint32_t r, const double* value) {
            return std::lexicographical_compare(row(data, r), row(data, r) + d, value, value + d);
        });
        if (at == order.end() || !std::equal(q, q + d, row(data, *at)))
            return false;
    }
    return true;
}

std::span<const Point3> asPoints(const PointRows& rows) {
    return {reinterpret_cast<const Point3*>(rows.coordinates.data()), rows.size()};
}

}  // namespace

bool depthTakes(size_t dimension) { return dimension >= 2 && dimension <= 8; }

UnsupportedDepthDimension::UnsupportedDepthDimension(size_t asked)
    : std::invalid_argument("points of dimension " + std::to_string(asked) + ": the depth takes 2 to 8 dimensions"),
      dimension(asked) {}

std::vector<uint32_t> peelingDepth(const PointRows& data, const PointRows& queries, LayerOptions options) {
    const size_t d = data.dimension;
    if (queries.dimension != d && queries.size() > 0 && data.size() > 0)
        throw std::invalid_argument("peelingDepth: queries of dimension " + std::to_string(queries.dimension) +
                                    " against data of dimension " + std::to_string(d));
    if (!depthTakes(d))
        throw UnsupportedDepthDimension(d);
    for (size_t i = 0; i < queries.coordinates.size(); ++i)
        if (!std::isfinite(queries.coordinates[i]))
            throw NonFiniteQuery(i / queries.dimension);
    if (d >= 4) {
        // The peel leaves its distinct rows, and with the exact engine its
        // hulls, for the depth (depth_nd.h).
        PeeledRowsNd peeled;
        peeled.hullsWanted = options.engine != LayerEngine::exact || !queriesAreDataRows(data, queries);
        std::vector<uint32_t> layers;
        if (options.convention == DepthConvention::ddalpha) {
            layers = ddalphaLayers(data, options, &peeled);
        } else {
            RouteTuning tuning;
            tuning.keptNd = &peeled;
            layers = convexLayersTuned(data, options, tuning);
        }
        return depthNd(queries, layers, peeled, options);
    }
    // Under ddalpha's convention the hulls counted are those of its own
    // peel, the rows of its last remainder in none (ddalpha_convention.h).
    PointRows peeled = data;
    LayeredRows counted;
    std::vector<uint32_t> layers;
    if (options.convention == DepthConvention::ddalpha) {
        counted = ddalphaLayeredRows(data, options);
        peeled = counted.rows();
        layers = std::move(counted.layers);
    } else {
        layers = convexLayers(data, options);
    }
    if (d == 2)
        return planeDepth(peeled, queries, layers, options);
    return depth3d(asPoints(peeled), asPoints(queries), std::move(layers), options);
}

}  // namespace hullpeel
