// The depth of queries of 4 to 8 dimensions against data already peeled,
// by the search of depth_search.h over each layer's closed region
// (nd_layer_hull.h), every sign exact.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/route_tuning.h"
#include "hullpeel/layer_types.h"

namespace hullpeel {

// `layers`: one per data row, kNoLayer for a row in every region and in
// no layer (ddalpha's last remainder). `peeled`: the data's distinct rows
// (numbered as the peel numbered them), and each layer's region when the
// peel kept them (the exact engine); else the regions are made here
// (layer_regions_nd.h) and left there.
std::vector<uint32_t> depthNd(const PointRows& queries, const std::vector<uint32_t>& layers, PeeledRowsNd& peeled,
                              const LayerOptions& options);

}  // namespace hullpeel
