// The plain loop on the engine's own hull steps: every layer is the
// extreme points of all the points left, found by the library's exact or
// qhull hull. It shares those hulls with the engine, so it judges the
// route (the switch, the blocks, the candidates, the certificates), not
// the hulls: those the exact judges of rational_reference.h and
// epeck_reference.h hold to their definition.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "hull/qhull_hull.h"
#include "hullpeel/convex_layers.h"

using hullpeel::Point3;

// The extreme points among `subset` of `points` (indices into points).
using HullOf = std::function<std::vector<uint32_t>(std::span<const Point3> points,
                                                   std::span<const uint32_t> subset)>;

std::vector<uint32_t> plainLoopLayers(std::span<const Point3> points, const HullOf& hullOf);

// The library's hulls the loop takes: the exact one, and qhull on all
// remaining points (for generic sets, where qhull accepts them all).
HullOf engineExactHull();
HullOf engineQhullHull();

// Seeded point sets.
std::vector<Point3> randomSet(const char* kind, size_t count, uint32_t seed);
