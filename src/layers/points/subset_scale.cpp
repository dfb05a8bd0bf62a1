#include "points/subset_scale.h"

#include <algorithm>
#include <cmath>

namespace hullpeel::subset_scale_detail {

namespace {

// Scaled up, the largest coordinate stays below 2^1001: a difference of
// two such, and the products of differences the filters form after
// scaling them again, stay finite.
constexpr int kHighest = 1000;
// The least exponent of a normal double: c 2^k with ilogb(c) + k at or
// above it is a normal number, so c lost no bit.
constexpr int kLowestNormal = -1022;
// 2^k itself a normal double, so scaling is one exact product.
constexpr int kMostShift = 1000;

}  // namespace

int exactExponent(int wanted, double largest, double smallest) {
    if (!(largest > 0) || !std::isfinite(largest))
        return 0;
    wanted = std::clamp(wanted, -kMostShift, kMostShift);
    if (wanted > 0)
        return std::max(0, std::min(wanted, kHighest - std::ilogb(largest)));
    // A subnormal coordinate would lose bits on any way down: 0 then.
    return std::min(0, std::max(wanted, kLowestNormal - std::ilogb(smallest)));
}

}  // namespace hullpeel::subset_scale_detail
