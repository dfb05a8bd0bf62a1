// The peeling of 4 to 8 dimensions, one hull of every point left a layer:
// the engines differ only in how a layer's corners are found.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "base/route_kit.h"
#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"

namespace hullpeel {

// The corners among the distinct rows `left`, as layer `layer`; `check` is
// the run's progress call, for the hull to make now and then. It adds to
// `record` the rows it hands its hull step (RunRecord::visits: fewer than
// `left` where some are kept out) and its certificates.
using LayerCorners = std::function<std::vector<uint32_t>(std::span<const uint32_t> left, uint32_t layer,
                                                          const std::function<void()>& check, RunRecord& record)>;

// The layer of each distinct row of `rows`. Fills `record` but for `merging`.
std::vector<uint32_t> layerByLayer(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                   RunRecord& record, const LayerCorners& cornersOf);

}  // namespace hullpeel
