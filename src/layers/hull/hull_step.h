// The hull step of the peeling: the extreme points of a subset of the
// distinct points. One seam with two implementations, each in its own file:
// exact predicates (exact_hull.cpp) and the qhull library (qhull_hull.cpp).
// The plane's steps are in plane/plane_hull.h; hull_parts.h hulls large
// subsets in parts with any step.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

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
    // The points found are decided exactly: any two subsets with the same
    // hull give the same extreme points. qhull's, in floating point, can
    // differ between them on near-flat faces.
    bool exact = false;
};

HullStep exactHullStep();
HullStep qhullHullStep();

}  // namespace hullpeel
