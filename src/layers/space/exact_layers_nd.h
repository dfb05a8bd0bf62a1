// Convex layers in 4 to 8 dimensions by the exact engine: each layer is
// the corners of the certified hull (exact_hull_nd.h) of the rows left
// without a witness (witnessed_corners.h), whose hull is that of every
// row left; a flat remainder is peeled in its own affine hull, to the
// last row.
#pragma once

#include <cstdint>
#include <vector>

#include "base/route_kit.h"
#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"
#include "space/corners_of_parts.h"
#include "space/exact_hull_nd.h"
#include "space/lp_corners.h"
#include "space/witnessed_corners.h"

namespace hullpeel {

// The layer of each distinct row of `rows`. Fills `record` but for `merging`.
// With `kept`, each layer's certified hull (of every row left then: the
// region the depth counts) is appended to it in layer order, so that the
// depth locates in the peel's own hulls instead of hulling again; without
// it, a layer of many rows is decided row by row (lp_corners.h). Many
// candidates are hulled in parts first on the threads (corners_of_parts.h).
std::vector<uint32_t> exactLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning = {},
                                    std::vector<CertifiedHullNd>* kept = nullptr,
                                    const LpCornerTuning& lpTuning = {}, const PartsTuning& partsTuning = {});

}  // namespace hullpeel
