/*
 * Merges points with equal coordinates: row numbers are sorted by value, which brings duplicates
 * together, and one pass then keeps a single point per run and notes where each input row went.
 */
#include "layers/distinct_points.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hullpeel {

namespace {

// -0.0 and 0.0 are one value; adding 0.0 turns the first into the second.
Point3 normalised(const Point3& p) {
    return {p.x + 0.0, p.y + 0.0, p.z + 0.0};
}

bool lexLess(const Point3& a, const Point3& b) {
    if (a.x != b.x)
        return a.x < b.x;
    if (a.y != b.y)
        return a.y < b.y;
    return a.z < b.z;
}

bool sameValue(const Point3& a, const Point3& b) {
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

}  // namespace

DistinctPoints distinctPointsOf(std::span<const Point3> points) {
    // Must come before the sort: NaN breaks the strict weak ordering std::sort relies on.
    for (size_t i = 0; i < points.size(); ++i) {
        const Point3& p = points[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw NonFinitePoint(i);
    }
    std::vector<uint32_t> order(points.size());
    std::iota(order.begin(), order.end(), 0u);
    std::sort(order.begin(), order.end(), [&](uint32_t a, uint32_t b) {
        return lexLess(normalised(points[a]), normalised(points[b]));
    });
    DistinctPoints out;
    out.distinctOf.resize(points.size());
    for (size_t k = 0; k < order.size(); ++k) {
        Point3 p = normalised(points[order[k]]);
        if (out.points.empty() || !sameValue(out.points.back(), p))
            out.points.push_back(p);
        // Inputs (2,0,0), (1,0,0), (2,0,0) leave the points (1,0,0), (2,0,0) and distinctOf {1, 0,
        // 1}.
        out.distinctOf[order[k]] = static_cast<uint32_t>(out.points.size() - 1);
    }
    return out;
}

}  // namespace hullpeel
