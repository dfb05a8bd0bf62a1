// Convex layers of rows in any dimension by their definition, in exact
// rational arithmetic (GMP): a row is a corner of what is left when it is
// no convex combination of the other rows left, decided by an exact linear
// program of its own (phase one of the simplex method, Bland's rule, so it
// cannot cycle). Rows equal by value are one point. Cubic and more per
// layer: for sets of a few dozen rows.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace layers_check {

// One layer per row, in row order (`dimension` values a row).
std::vector<uint32_t> lpLayersNd(std::span<const double> rows, size_t dimension);

// Whether q (dimension values) is a convex combination of `rows`.
bool lpInHull(std::span<const double> rows, size_t dimension, const double* q);

}  // namespace layers_check
