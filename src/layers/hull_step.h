// The hull step of the peeling: the extreme points of a subset of the
// distinct points. One seam with two implementations, each in its own file:
// exact predicates (exact_hull.cpp) and the qhull library (qhull_hull.cpp).
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "layers/convex_layers.h"

namespace hullpeel {

struct HullStep {
    // The extreme points of all of `subset` (indices into `points`); a flat
    // or collinear subset has the corners of its 2-d or 1-d hull. The qhull
    // step throws QhullRefusal naming `layer` for a subset it refuses.
    std::vector<uint32_t> (*extremePoints)(std::span<const Point3> points, std::span<const uint32_t> subset,
                                           uint32_t layer);
    // For one part of a larger subset: every point of the part that can be
    // extreme in the whole (its own extreme points will do). Never refuses.
    std::vector<uint32_t> (*partCandidates)(std::span<const Point3> points, std::span<const uint32_t> part);
};

HullStep exactHullStep();
HullStep qhullHullStep();

// The step's extreme points of `subset`, with large subsets cut into
// spatially compact parts hulled in parallel first (hull_parts.cpp).
// `check`, when given, is called on the calling thread at most every
// 0.1 s while a large subset is hulled (between parts, and within qhull's
// hulls): a layer of 10^6 points all on its hull takes seconds. An
// exception it throws stops the hull (the parts on other threads at their
// next look) and is rethrown.
std::vector<uint32_t> layerExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                         const HullStep& step, uint32_t layer,
                                         const std::function<void()>& check = {});

// The same for a subset in a spatial order (morton_order.h): its parts
// are runs of consecutive points, cut without a grid.
std::vector<uint32_t> orderedLayerExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                                const HullStep& step, uint32_t layer,
                                                const std::function<void()>& check = {});

}  // namespace hullpeel
