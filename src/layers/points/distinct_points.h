// Points with equal coordinates are one point of the peeling: the
// triangulation and the hulls see each value once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

struct DistinctPoints {
    std::vector<Point3> points;        // each value once, -0.0 as 0.0
    std::vector<uint32_t> distinctOf;  // for every input point
    std::vector<uint32_t> copies;      // input points of each distinct point
};

// The points as rows of three coordinates, the same memory.
std::span<const double> coordinatesOf(std::span<const Point3> points);

// The 3-d case of distinctRowsOf (distinct_rows.h). Throws NonFinitePoint
// for the first row holding a NaN or an infinity.
DistinctPoints distinctPointsOf(std::span<const Point3> points);

}  // namespace hullpeel
