#include "points/morton_order.h"

#include <algorithm>

#include "points/morton_key.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

constexpr int kBits = 21;  // per axis, 63 in a key
// Cut values per axis: 4096 sorted samples place 10^6 points within
// about 250 of their rank, and take well under a millisecond.
constexpr size_t kSamples = 4096;

}  // namespace

std::vector<uint32_t> mortonOrder(std::span<const Point3> points, std::span<const uint32_t> subset) {
    if (subset.empty())
        return {};
    const QuantileGrid grid =
        quantileGrid(subset.size(), [&](size_t k) -> const Point3& { return points[subset[k]]; }, kSamples);
    const bool small = subset.size() < kPoolFrom;
    const tbb::blocked_range<size_t> all(0, subset.size(), 1 << 14);
    // Key and index in one word would need 95 bits: pairs, sorted by key
    // and then index, so the order is the same on every run.
    std::vector<std::pair<uint64_t, uint32_t>> keyed(subset.size());
    auto key = [&](const tbb::blocked_range<size_t>& r) {
        for (size_t k = r.begin(); k < r.end(); ++k) {
            const Point3& p = points[subset[k]];
            keyed[k] = {mortonKey(p, grid, kBits), subset[k]};
        }
    };
    if (small)
        key(all);
    else
        forOnPool(all, key);
    sortOnPoolIfLarge(keyed.begin(), keyed.end());
    std::vector<uint32_t> out(subset.size());
    forEachOnPoolIfLarge(subset.size(), subset.size(), [&](size_t k) { out[k] = keyed[k].second; });
    return out;
}

}  // namespace hullpeel
