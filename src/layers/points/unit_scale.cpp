/*
 * Gets one power-of-two exponent for the whole set, then multiplies each point in place; exponent
 * 0 leaves them untouched.
 */
#include "points/unit_scale.h"

#include "points/subset_scale.h"

namespace hullpeel {

bool scaleToUnitRange(std::vector<Point3>& points) {
    int by = subsetScaleExponent(points.size(), [&](size_t i) -> const Point3& { return points[i]; });
    if (by == 0)
        return false;
    const double factor = powerOfTwo(by);
    for (Point3& p : points)
        p = scaledBy(p, factor);
    return true;
}

}  // namespace hullpeel
