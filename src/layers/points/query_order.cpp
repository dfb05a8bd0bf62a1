/*
 * Orders point indices by Morton key: a sample gives the quantile grid, every point is keyed
 * against it, and the sorted pairs yield the indices.
 */
#include "points/query_order.h"

#include <algorithm>
#include <cstdint>
#include <utility>

#include "points/morton_key.h"
#include "threads/small_runs.h"

namespace hullpeel {

std::vector<size_t> zOrder(std::span<const Point3> points) {
    std::vector<size_t> order(points.size());
    if (points.empty())
        return order;
    // As in morton_order.cpp: 4096 samples an axis, well under a millisecond.
    const QuantileGrid grid = quantileGrid(points.size(), [&](size_t i) -> const Point3& { return points[i]; }, 4096);
    std::vector<std::pair<uint64_t, size_t>> keyed(points.size());
    // Each range writes only its own slots of keyed, so no locking is needed.
    forRangesOnPoolIfLarge(points.size(), 4096, [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i < r.end(); ++i) {
            const Point3& p = points[i];
            keyed[i] = {mortonKey(p, grid, 21), i};
        }
    });
    // Equal keys compare by index, so duplicate points keep input order on every run.
    sortOnPoolIfLarge(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

}  // namespace hullpeel
