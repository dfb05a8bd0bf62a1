// The depth of 2-d queries against 2-d data already peeled into `layers`
// (one per data row, as convexLayers gives them): each layer's polygon
// (plane_polygons.h), the shared search over the layers (depth_search.h).
#pragma once

#include <cstdint>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

std::vector<uint32_t> planeDepth(const PointRows& data, const PointRows& queries, const std::vector<uint32_t>& layers,
                                 const LayerOptions& options);

}  // namespace hullpeel
