// The peeling loop over the Delaunay neighbours: each layer is the
// hull step's extreme points of the candidates, the points left that can
// be on the next layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "base/route_kit.h"
#include "hull/hull_step.h"
#include "hullpeel/layer_types.h"
#include "neighbours/adjacency.h"

namespace hullpeel {

// Whether a layer's final hull runs beside the next layer's parts
// (overlapped_peel.h); the layers are the same either way.
enum class FinalHullOverlap {
    measured,  // with the exact step, from kOverlapFromThreads threads and kPoolFrom points on
    always,    // with the exact step
    never,
};

// The layer the neighbours start from: the extreme points of all of `points`,
// found by the plain loop as layer `layer`.
struct PeelStart {
    uint32_t layer = 0;
    std::vector<uint32_t> found;
    // The points are in a spatial order (morton_order.h): the candidates
    // are kept in index order and cut into parts as they come.
    bool spatialOrder = false;
    // Candidates inside a tetrahedron of four points left skip the hull
    // step (witness_certificates.h); not for flat sets, which have none.
    bool certify = false;
    FinalHullOverlap overlap = FinalHullOverlap::measured;
};

// `points` are distinct and `copies[i]` input points have the value of
// points[i]; `inputLeft` is their sum, for the progress reports. Returns
// the layer of each point (start.layer for start.found, later ones for
// the others). Sets record.times.layers to the run's layer count and adds
// the hull step's visits and the certificates to the record.
std::vector<uint32_t> peelCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, RunRecord& record);

}  // namespace hullpeel
