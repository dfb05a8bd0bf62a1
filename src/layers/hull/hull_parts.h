// Large subsets hulled in parts with any hull step (hull_step.h): compact
// parts are hulled in parallel, and only what they keep goes on.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "hull/hull_step.h"
#include "hullpeel/layer_types.h"

namespace hullpeel {

// The step's extreme points of `subset`, with large subsets cut into
// spatially compact parts hulled in parallel first. `check`, when given,
// is called on the calling thread at most every 0.1 s while a large subset
// is hulled (between parts, and within qhull's hulls): a layer of 10^6
// points all on its hull takes seconds. An exception it throws stops the
// hull (the parts on other threads at their next look) and is rethrown.
std::vector<uint32_t> layerExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                         const HullStep& step, uint32_t layer,
                                         const std::function<void()>& check = {});

// The same for a subset in a spatial order (morton_order.h): its parts
// are runs of consecutive points, cut without a grid.
std::vector<uint32_t> orderedLayerExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                                const HullStep& step, uint32_t layer,
                                                const std::function<void()>& check = {});

// What the parts of an ordered subset keep, joined: every extreme point of
// the subset is among them (a small subset is one part). The final hull
// is the caller's, which may add points of its own (neighbours/
// overlapped_peel.h). `check` as above.
std::vector<uint32_t> orderedPartCorners(std::span<const Point3> points, std::span<const uint32_t> subset,
                                         const HullStep& step, const std::function<void()>& check = {});

}  // namespace hullpeel
