// Convex layers in the plane by two exact judges that share no code with
// the engine: a brute force by the definition (p is extreme in S when p
// is not in the convex hull of S without p) for small sets, and a plain
// loop of monotone-chain hulls for sets of thousands. Both decide every
// turn by the exact orientation of exact_orientation.h (GMP where the
// floating-point filter cannot tell); points equal by value (-0.0 == 0.0)
// are one point and share a layer.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

namespace layers_check {

struct PlanePoint {
    double x;
    double y;
};

// +1 when c lies to the left of the line from a to b, -1 to its right, 0 on it.
int planeOrientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c);

// Cubic per layer: up to a few hundred points.
std::vector<uint32_t> bruteForcePlaneLayers(std::span<const PlanePoint> points);

// n log n per layer.
std::vector<uint32_t> monotoneChainPlaneLayers(std::span<const PlanePoint> points);

}  // namespace layers_check
