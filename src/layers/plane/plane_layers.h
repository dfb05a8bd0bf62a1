// Convex layers in the plane: layer 0 is the extreme points of every
// point, then the candidates over one 2-d Delaunay triangulation, as in
// space (candidate_peel.h), with the plane's hull steps (plane_hull.h).
#pragma once

#include <cstdint>
#include <vector>

#include "base/route_kit.h"
#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"

namespace hullpeel {

// The layer of each distinct row of `rows` (dimension 2); `inputCount`
// rows were merged into them, for the progress reports. Fills `record`
// but for `merging`. `blocks`: of the triangulation (plane_delaunay.h).
std::vector<uint32_t> planeLayers(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                  RunRecord& record, size_t blocks = 0);

}  // namespace hullpeel
