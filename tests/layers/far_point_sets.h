// Seeded sets with points far from the rest: a cluster near 1 with one or
// a few points 1e6, 1e100 or 1e300 away, and clusters near 1e-300 or
// 1e300 with one point elsewhere, where no single power of two brings
// every point near 1. Each number is the double its decimal text reads
// to; the far points sit at a seeded place among the others.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "plain_point.h"

namespace layers_check {

// "1e6 away", "1e100 away", "1e300 away", "a few far points",
// "near 1e-300, one at 1", "near 1e-300, one at 1e300",
// "near 1e300, one with 1e-10", "near 1e-300 and near 1e300",
// "planes near 1e-300, one at 1", "grid near 1e300, one near 0".
const std::vector<std::string>& farSetNames();

// `count` points of the cluster(s) and the far ones. Throws
// std::invalid_argument on an unknown name.
std::vector<PlainPoint> farSet(const std::string& name, size_t count, uint64_t seed);

}  // namespace layers_check
