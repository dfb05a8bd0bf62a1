// The depth entry of every dimension: the checks, the peeling of the data
// by the dimension's engine (any_dimension.h), then the dimension's own
// location of the queries in the layers' hulls.
#include <cmath>
#include <span>
#include <stdexcept>
#include <string>

#include "hullpeel/any_dimension.h"
#include "hullpeel/peeling_depth.h"
#include "queries/depth_3d.h"
#include "queries/depth_nd.h"

namespace hullpeel {

namespace {

std::span<const Point3> asPoints(const PointRows& rows) {
    return {reinterpret_cast<const Point3*>(rows.coordinates.data()), rows.size()};
}

}  // namespace

bool depthTakes(size_t dimension) { return dimension == 3 || (dimension >= 4 && dimension <= 8); }

UnsupportedDepthDimension::UnsupportedDepthDimension(size_t asked)
    : std::invalid_argument("the depth takes points of dimension 3, not " + std::to_string(asked)),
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
    std::vector<uint32_t> layers = convexLayers(data, options);
    if (d >= 4)
        return depthNd(data, queries, layers, options);
    return depth3d(asPoints(data), asPoints(queries), std::move(layers), options);
}

}  // namespace hullpeel
