// The depth of queries of 4 to 8 dimensions against data already peeled
// into `layers` (one per data row), by the search of depth_search.h over
// each layer's closed hull (nd_layer_hull.h), every sign exact.
#pragma once

#include <cstdint>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

std::vector<uint32_t> depthNd(const PointRows& data, const PointRows& queries, const std::vector<uint32_t>& layers,
                              const LayerOptions& options);

}  // namespace hullpeel
