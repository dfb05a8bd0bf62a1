// The peeling depth of any point q against a data set: the number of
// layers k with q in conv(R_k), the closed hull (a point on a face, an
// edge or a corner is inside; a flat or collinear R_k holds the points of
// its polygon or segment). A data point of layer k has depth k + 1; a
// point outside the hull of all the data has depth 0. Decided with exact
// predicates, whatever engine peels the data. Each layer's triangulation
// is kept while the queries are located: memory linear in the data.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <vector>

#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"

namespace hullpeel {

// A query coordinate that is NaN or infinite; `row` counts from 0.
struct NonFiniteQuery : std::runtime_error {
    size_t row;
    explicit NonFiniteQuery(size_t row);
};

// One depth per query, in query order. The data are peeled with `options`
// (errors as convexLayers; the progress callback hears the peeling, then
// Phase::hulling and Phase::locating with the queries left); the queries
// are answered in parallel. Throws NonFiniteQuery before any work.
std::vector<uint32_t> peelingDepth(std::span<const Point3> data, std::span<const Point3> queries,
                                   LayerOptions options = {});

// The dimensions whose queries the depth locates; a front end asks before
// it reads on.
bool depthTakes(size_t dimension);

// A dimension whose depth is not built; the peeling itself may take it.
struct UnsupportedDepthDimension : std::invalid_argument {
    size_t dimension;
    explicit UnsupportedDepthDimension(size_t dimension);
};

// The same for rows of any dimension; the queries have the data's
// dimension (std::invalid_argument otherwise). Throws UnsupportedDepthDimension
// for a dimension depthTakes refuses, before any work.
std::vector<uint32_t> peelingDepth(const PointRows& data, const PointRows& queries, LayerOptions options = {});

}  // namespace hullpeel
