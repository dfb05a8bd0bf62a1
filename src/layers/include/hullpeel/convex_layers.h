// Convex layers of a 3-d point set, in process: layer k is the set of
// extreme points (vertices of the convex hull) of the points left once
// layers 0..k-1 are removed. Points with equal coordinates share a layer.
// The library prints nothing: failures leave as the typed errors of
// layer_errors.h, progress and phase times through LayerOptions.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_errors.h"
#include "hullpeel/layer_types.h"

namespace hullpeel {

// One layer number per point, in the order of `points`. Throws the errors
// of layer_errors.h, std::bad_alloc, or the exception of a progress callback.
std::vector<uint32_t> convexLayers(std::span<const Point3> points, LayerOptions options = {});

// The same, for a caller that needs the points no more: they are freed as
// soon as their distinct values are taken, so that a large run holds one
// copy less through the peeling (24 bytes a point). On return `points` is
// empty, whether the call succeeded or threw.
std::vector<uint32_t> convexLayers(std::vector<Point3>&& points, LayerOptions options = {});

}  // namespace hullpeel
