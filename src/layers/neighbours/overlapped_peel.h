// The peeling loop over the neighbours with an exact hull step, each
// layer's final hull on one thread while the pool hulls the next layer's
// parts.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/route_kit.h"
#include "hull/hull_step.h"
#include "hullpeel/layer_types.h"
#include "neighbours/adjacency.h"
#include "neighbours/candidate_peel.h"

namespace hullpeel {

// As peelCandidates, for a step whose points are decided exactly
// (step.exact) and points in a spatial order (start.spatialOrder).
std::vector<uint32_t> peelOverlapped(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, RunRecord& record);

}  // namespace hullpeel
