// The plain definition of the layers, for the engine to be held against:
// every layer recomputes the extreme points of all the points left.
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

std::vector<uint32_t> referenceLayers(std::span<const Point3> points, const HullOf& hullOf);

// The hulls the reference uses: the library's exact predicate, and qhull
// on all remaining points (for generic sets, where qhull accepts them all).
HullOf exactHull();
HullOf qhullHull();

// Seeded point sets.
std::vector<Point3> randomSet(const char* kind, size_t count, uint32_t seed);
