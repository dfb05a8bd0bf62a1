#include "points/distinct_points.h"

#include <cstddef>
#include <type_traits>

namespace hullpeel {

// A Point3 is three doubles in a row, so the points are rows of 3.
static_assert(std::is_standard_layout_v<Point3> && sizeof(Point3) == 3 * sizeof(double));
static_assert(offsetof(Point3, y) == sizeof(double) && offsetof(Point3, z) == 2 * sizeof(double));

std::span<const double> coordinatesOf(std::span<const Point3> points) {
    return {reinterpret_cast<const double*>(points.data()), points.size() * 3};
}

std::vector<Point3> pointsOf(const DistinctRows& rows) {
    std::vector<Point3> points(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        points[i] = {rows.row(i)[0], rows.row(i)[1], rows.row(i)[2]};
    return points;
}

}  // namespace hullpeel
