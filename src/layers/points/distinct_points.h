// 3-d points and the rows of three coordinates they are: the peeling merges
// rows (distinct_rows.h) and hulls points.
#pragma once

#include <span>
#include <vector>

#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"

namespace hullpeel {

// The points as rows of three coordinates, the same memory.
std::span<const double> coordinatesOf(std::span<const Point3> points);

// The distinct rows of a 3-d set as points, in their order.
std::vector<Point3> pointsOf(const DistinctRows& rows);

}  // namespace hullpeel
