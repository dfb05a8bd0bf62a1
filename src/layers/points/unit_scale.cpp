#include "points/unit_scale.h"

#include <cmath>
#include <cstdlib>

namespace hullpeel {

namespace {

// Within 2^±64 of 1 the filters' bounds (differences from 1e-97 to 1e102,
// hull/orientation_filter.h) hold for any data whose points are not packed
// closer than 2^-30 of their magnitude.
constexpr int kLeaveWithin = 64;

}  // namespace

bool scaleToUnitRange(std::vector<Point3>& points) {
    double largest = 0;
    for (const Point3& p : points)
        largest = std::fmax(largest, std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z))));
    if (largest == 0 || !std::isfinite(largest))
        return false;
    int exponent = std::ilogb(largest);
    if (std::abs(exponent) <= kLeaveWithin)
        return false;
    int by = -exponent;
    auto exact = [by](double c) { return std::ldexp(std::ldexp(c, by), -by) == c; };
    for (const Point3& p : points)
        if (!exact(p.x) || !exact(p.y) || !exact(p.z))
            return false;
    for (Point3& p : points)
        p = {std::ldexp(p.x, by), std::ldexp(p.y, by), std::ldexp(p.z, by)};
    return true;
}

}  // namespace hullpeel
