/*
 * Carries test points over to the library's type in the same order, and boils two index-aligned
 * answers down to one message that a test can compare with the empty string.
 */
#include "engine_checks.h"

#include <cstdio>

namespace layers_check {

std::vector<hullpeel::Point3> asPoints(const std::vector<PlainPoint>& points) {
    std::vector<hullpeel::Point3> out;
    out.reserve(points.size());
    for (const PlainPoint& p : points)
        out.push_back({p.x, p.y, p.z});
    return out;
}

std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                            const std::vector<PlainPoint>& points, const char* what) {
    if (got.size() != want.size())
        return std::to_string(got.size()) + " answers for " + std::to_string(want.size()) + " points";
    size_t first = got.size(), count = 0;
    // count++ runs only on a mismatch, so first is set once: got {0, 1, 2} against want {0, 2, 1}
    // leaves first at 1 and count at 2.
    for (size_t i = 0; i < got.size(); ++i)
        if (got[i] != want[i] && count++ == 0)
            first = i;
    if (count == 0)
        return "";
    char text[240];
    std::snprintf(text, sizeof text, "point %zu (%.17g, %.17g, %.17g): %s %u, reference %u; %zu of %zu differ", first,
                  points[first].x, points[first].y, points[first].z, what, got[first], want[first], count,
                  got.size());
    return text;
}

}  // namespace layers_check
