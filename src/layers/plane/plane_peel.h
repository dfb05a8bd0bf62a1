// The peeling over the Delaunay neighbours in the plane: the candidates of
// candidate_peel.h, kept in index order with their coordinates beside
// them, so that each layer is one monotone chain over consecutive memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/route_kit.h"
#include "hullpeel/layer_types.h"
#include "neighbours/adjacency.h"
#include "neighbours/candidate_peel.h"

namespace hullpeel {

// As peelCandidates with the exact step, for `points` in (x, y) order by
// index (z = 0) and no certificates.
std::vector<uint32_t> peelPlaneCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                          std::span<const uint32_t> copies, size_t inputLeft,
                                          const PeelStart& start, const LayerOptions& options, RunRecord& record);

}  // namespace hullpeel
