// The depth of 3-d queries against data already peeled into `layers`.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

std::vector<uint32_t> depth3d(std::span<const Point3> data, std::span<const Point3> queries,
                              std::vector<uint32_t> layers, const LayerOptions& options);

}  // namespace hullpeel
