// The extreme points (vertices of the convex hull) of a subset of the
// distinct points, by one of the two engines. A flat or collinear subset
// has the corners of its 2-d or 1-d hull; fewer than four points are
// decided exactly by both engines, since qhull cannot hull them at all.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

#include "layers/convex_layers.h"

// Exact predicates; never fails.
std::vector<uint32_t> exactExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

// The vertices of qhull's hull (the qhull program's "o" output); nothing
// when qhull refuses the subset, with its exit code and message.
struct QhullResult {
    std::optional<std::vector<uint32_t>> vertices;
    int code = 0;
    std::string message;
};
QhullResult qhullExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

// Either engine over any subset; large subsets are cut into spatially
// compact parts hulled in parallel, then one hull over the parts' extreme
// points (a point extreme in the whole is extreme in its part). Throws
// QhullRefusal naming `layer` when the qhull engine refuses the subset.
std::vector<uint32_t> extremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                    LayerEngine engine, uint32_t layer);
