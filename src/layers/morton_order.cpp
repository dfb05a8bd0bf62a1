/*
 * Orders a subset of 3-d points along a Morton curve, so that points near each other in space tend
 * to be near each other in the result. One pass finds the subset's bounding box, a second turns
 * each point into a key relative to that box, and a sort of the keys gives the order. The result
 * holds indices into `points`, not positions in `subset`.
 */
#include "layers/morton_order.h"

#include <algorithm>
#include <array>

#include "layers/morton_key.h"
#include "layers/pool_use.h"

namespace hullpeel {

namespace {

constexpr int kBits = 21;  // per axis, 63 in a key

struct Bounds {
    std::array<double, 3> lo, hi;
};

}  // namespace

std::vector<uint32_t> mortonOrder(std::span<const Point3> points, std::span<const uint32_t> subset) {
    if (subset.empty())
        return {};
    const Point3& p0 = points[subset[0]];
    // A point of the subset is a neutral start: min and max don't change however often the ranges
    // fold it in.
    Bounds first{{p0.x, p0.y, p0.z}, {p0.x, p0.y, p0.z}};
    auto bound = [&](const tbb::blocked_range<size_t>& r, Bounds acc) {
            for (size_t k = r.begin(); k < r.end(); ++k) {
                const Point3& p = points[subset[k]];
                const std::array<double, 3> c{p.x, p.y, p.z};
                for (int a = 0; a < 3; ++a) {
                    acc.lo[a] = std::min(acc.lo[a], c[a]);
                    acc.hi[a] = std::max(acc.hi[a], c[a]);
                }
            }
            return acc;
    };
    auto join = [](Bounds x, const Bounds& y) {
        for (int a = 0; a < 3; ++a) {
            x.lo[a] = std::min(x.lo[a], y.lo[a]);
            x.hi[a] = std::max(x.hi[a], y.hi[a]);
        }
        return x;
    };
    // Below kPoolFrom both passes run as one range on the calling thread.
    const bool small = subset.size() < kPoolFrom;
    const tbb::blocked_range<size_t> all(0, subset.size(), 1 << 14);
    Bounds b = small ? bound(all, first) : reduceOnPool(all, first, bound, join);
    // Key and index in one word would need 95 bits: pairs, sorted by key
    // and then index, so the order is the same on every run.
    std::vector<std::pair<uint64_t, uint32_t>> keyed(subset.size());
    auto key = [&](const tbb::blocked_range<size_t>& r) {
        for (size_t k = r.begin(); k < r.end(); ++k) {
            const Point3& p = points[subset[k]];
            uint64_t key = mortonKey(p, {b.lo[0], b.lo[1], b.lo[2]}, {b.hi[0], b.hi[1], b.hi[2]}, kBits);
            // Each k writes its own slot, so ranges need no lock.
            keyed[k] = {key, subset[k]};
        }
    };
    if (small)
        key(all);
    else
        forOnPool(all, key);
    // With equal keys, index 2 comes before 7, whatever their order in `subset`.
    sortOnPoolIfLarge(keyed.begin(), keyed.end());
    std::vector<uint32_t> out(subset.size());
    forEachOnPoolIfLarge(subset.size(), subset.size(), [&](size_t k) { out[k] = keyed[k].second; });
    return out;
}

}  // namespace hullpeel
