// Judges a LayerHulls result against reference layers: every mesh has
// exactly its layer's points as vertices, a 3-d layer's is closed and
// outward, a flat layer's covers its polygon once, all faces alike, a
// collinear layer's is its segment. Decided by exact orientation signs
// (exact_orientation.h).
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "plain_point.h"

namespace layers_check {

struct MeshUnderTest {
    std::span<const std::array<uint32_t, 3>> triangles;
    std::span<const uint32_t> triangleLayers;
    std::span<const std::array<uint32_t, 2>> segments;
    std::span<const uint32_t> segmentLayers;
};

// The faults found ("" for none), the first few of them; `layers` are the
// reference's, one per point.
std::string meshFaults(std::span<const PlainPoint> points, std::span<const uint32_t> layers, const MeshUnderTest& mesh);

}  // namespace layers_check
