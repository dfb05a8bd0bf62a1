// The plain per-layer qhull loop of any dimension, for judging the qhull
// engine beyond three dimensions: each layer is the vertex list of the
// qhull library's hull ("qhull", floating point) of every row left, and
// fewer rows left than qhull can hull (d + 1) are one more layer. Points
// equal by value are one point. For generic sets only: it throws
// std::runtime_error when qhull refuses a remainder.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace layers_check {

std::vector<uint32_t> qhullLoopLayers(std::span<const double> rows, size_t dimension);

}  // namespace layers_check
