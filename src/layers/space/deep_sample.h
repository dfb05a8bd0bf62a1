// A deep inner set of rows, proposed in floating point: a sample of the
// rows peeled by qhull's loop until a share of it is gone; what remains
// lies, roughly, that share of the rows deep. Only a proposal: the
// witnesses made from it are checked exactly (witness_cover.h).
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

namespace hullpeel {

// About `sampleSize` rows of `left` (all of them when fewer), peeled
// until at least `peelShare` of the sample is gone: the rows that remain.
// Empty when qhull refuses the sample (a flat one, say) or too few
// remain to span the space.
std::vector<uint32_t> deepSampleOf(std::span<const double> rows, size_t dimension, std::span<const uint32_t> left,
                                   size_t sampleSize, double peelShare);

}  // namespace hullpeel
