// The 3-d route, as any_dimension.cpp dispatches it beside the plane's
// (plane/plane_layers.h) and that of 4 to 8 dimensions
// (space/qhull_layers_nd.h). Each takes the distinct rows, with `inputCount`
// rows merged into them (for the progress reports), returns the layer of
// each distinct row and fills the record but for `merging`.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "base/route_kit.h"
#include "driver/route_tuning.h"
#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"

namespace hullpeel {

// The plain loop, then the candidates among the Delaunay neighbours. The
// rows' coordinates are released once the route has them as points.
std::vector<uint32_t> layers3d(DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                               const RouteTuning& tuning, RunRecord& record);

}  // namespace hullpeel
