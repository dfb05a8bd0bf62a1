// The hull of every layer as a mesh over the input rows. The hull of layer
// k is conv(R_k), R_k the points left before layer k is removed; its
// corners are exactly the points of layer k, and the hulls are nested.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/convex_layers.h"

namespace hullpeel {

// A point is named by an input row; points with equal coordinates by the
// first row holding that value.
struct LayerHulls {
    std::vector<uint32_t> layers;  // the layer of every input row, as convexLayers gives it
    // A layer whose points span 3-d: its hull's faces cut into triangles,
    // counter-clockwise seen from outside, a closed surface (each edge in
    // two triangles) whose corners are the layer's points. A flat layer (a
    // convex polygon): the polygon cut into triangles, each once, all
    // facing one way (counter-clockwise seen from the side their common
    // normal points to). Three rows each, the smallest first; the layers
    // in order, a layer's triangles sorted, so the same points give the
    // same lists whatever the thread count.
    std::vector<std::array<uint32_t, 3>> triangles;
    std::vector<uint32_t> triangleLayers;  // the layer of each triangle
    // A collinear layer (two points): its segment, the smaller row first.
    // A layer of one point has neither triangles nor a segment.
    std::vector<std::array<uint32_t, 2>> segments;
    std::vector<uint32_t> segmentLayers;
};

// Peels `points` as convexLayers does (same options, same errors) and
// returns each layer's hull as well.
LayerHulls layerHulls(std::span<const Point3> points, LayerOptions options = {});

}  // namespace hullpeel
