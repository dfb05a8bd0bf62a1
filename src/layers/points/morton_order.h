// Points in the order of a Morton (Z-order) curve over a grid of their
// quantiles (morton_key.h): runs of consecutive points are compact blobs.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// `subset` (indices into `points`) in Morton order, in parallel.
std::vector<uint32_t> mortonOrder(std::span<const Point3> points, std::span<const uint32_t> subset);

}  // namespace hullpeel
