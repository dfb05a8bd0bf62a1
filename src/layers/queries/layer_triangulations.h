// The hull of each layer as a CGAL triangulation of the layer's distinct
// points (no Delaunay property: any triangulation covers the same hull).
// Its finite facets on the infinite vertex are the hull's faces; in
// dimension 2 its faces are the flat layer's polygon, in dimension 1 its
// edge the collinear layer's segment. Locating a point in it with exact
// predicates says whether the point is in the layer's closed hull.
#pragma once

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_3.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <span>

#include "hullpeel/layer_types.h"

namespace hullpeel {

using LayerKernel = CGAL::Exact_predicates_inexact_constructions_kernel;
// A vertex knows its input row: the first row holding its value.
using LayerVertexBase = CGAL::Triangulation_vertex_base_with_info_3<uint32_t, LayerKernel>;
using LayerTds = CGAL::Triangulation_data_structure_3<LayerVertexBase, CGAL::Triangulation_cell_base_3<LayerKernel>,
                                                      CGAL::Sequential_tag>;
using LayerTriangulation = CGAL::Triangulation_3<LayerKernel, LayerTds>;

// The number of layers in `layers` (one per input row, as convexLayers gives them).
uint32_t layerCountOf(std::span<const uint32_t> layers);

// Triangulates every layer of `points` on `threads` threads of their own
// (see own_threads.h), the largest layers first, and hands each
// triangulation to `built` on the thread that made it (so `built` must be
// safe to call from several threads at once, for different layers). The
// same points give the same triangulation whatever the thread count. The
// calling thread calls `tick` meanwhile; exceptions as runOnOwnThreads.
void triangulateLayers(std::span<const Point3> points, std::span<const uint32_t> layers, unsigned threads,
                       const std::function<void(uint32_t layer, std::unique_ptr<LayerTriangulation>)>& built,
                       const std::function<void()>& tick);

}  // namespace hullpeel
