/*
 * Orders points along a Morton curve through their bounding box, so that neighbours in the order
 * tend to be near in space; the result holds indices, and the points stay put.
 */
#include "layers/query_order.h"

#include <tbb/blocked_range.h>
#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cstdint>
#include <utility>

namespace hullpeel {

namespace {

// The low 21 bits of v spread to every third bit.
uint64_t spread(uint64_t v) {
    // Three 21-bit values spread this way interleave into 63 bits without overlap; 3 (binary 11)
    // becomes 9 (binary 1001).
    v &= 0x1fffff;
    v = (v | v << 32) & 0x1f00000000ffffULL;
    v = (v | v << 16) & 0x1f0000ff0000ffULL;
    v = (v | v << 8) & 0x100f00f00f00f00fULL;
    v = (v | v << 4) & 0x10c30c30c30c30c3ULL;
    v = (v | v << 2) & 0x1249249249249249ULL;
    return v;
}

}  // namespace

std::vector<size_t> zOrder(std::span<const Point3> points) {
    std::vector<size_t> order(points.size());
    // The box below starts from points[0], so an empty input must leave here.
    if (points.empty())
        return order;
    Point3 low = points[0], high = points[0];
    for (const Point3& p : points) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // Cells of the box, 2^21 a side; halved first so that a box as wide as
    // the doubles go does not overflow.
    auto cell = [](double v, double lo, double hi) {
        double width = hi * 0.5 - lo * 0.5;
        // Points sharing this coordinate give no width to divide by; the axis then adds nothing to
        // the key.
        if (!(width > 0))
            return uint64_t{0};
        double t = (v * 0.5 - lo * 0.5) / width * 2097151.0;
        // Truncates: 5 between 0 and 10 gives 1048575.5, so cell 1048575.
        return static_cast<uint64_t>(std::clamp(t, 0.0, 2097151.0));
    };
    std::vector<std::pair<uint64_t, size_t>> keyed(points.size());
    tbb::parallel_for(tbb::blocked_range<size_t>(0, points.size(), 4096), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i < r.end(); ++i) {
            const Point3& p = points[i];
            keyed[i] = {spread(cell(p.x, low.x, high.x)) | spread(cell(p.y, low.y, high.y)) << 1 |
                            spread(cell(p.z, low.z, high.z)) << 2,
                        i};
        }
    });
    // Equal keys fall back to the index, which makes the order repeatable though the sort is not
    // stable.
    tbb::parallel_sort(keyed.begin(), keyed.end());
    for (size_t i = 0; i < keyed.size(); ++i)
        order[i] = keyed[i].second;
    return order;
}

}  // namespace hullpeel
