#include "layers/hull_vertices.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

// Below twice this a subset is hulled whole; above it, cut into parts of
// about this size. A part's hull keeps few of its points (a candidate band
// of 60,000 points at 10^6 kept 3,500), so the final hull is small and the
// parts are where the threads work.
constexpr size_t kPartSize = 2048;

// Morton order over the subset's bounding box, ten bits an axis: parts cut
// from it are compact blobs, whose hulls drop most of their points.
uint64_t spread(uint64_t v) {
    v &= 0x3FF;
    v = (v | (v << 16)) & 0x30000FF;
    v = (v | (v << 8)) & 0x300F00F;
    v = (v | (v << 4)) & 0x30C30C3;
    v = (v | (v << 2)) & 0x9249249;
    return v;
}

std::vector<uint32_t> inMortonOrder(std::span<const Point3> points, std::span<const uint32_t> subset) {
    Point3 low = points[subset[0]], high = low;
    for (uint32_t i : subset) {
        const Point3& p = points[i];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    auto cellOf = [](double v, double lo, double hi) {
        double t = hi > lo ? (v - lo) / (hi - lo) : 0.0;
        return static_cast<uint64_t>(std::clamp(t * 1023.0, 0.0, 1023.0));
    };
    std::vector<std::pair<uint64_t, uint32_t>> keyed(subset.size());
    for (size_t k = 0; k < subset.size(); ++k) {
        const Point3& p = points[subset[k]];
        keyed[k] = {spread(cellOf(p.x, low.x, high.x)) | (spread(cellOf(p.y, low.y, high.y)) << 1) |
                        (spread(cellOf(p.z, low.z, high.z)) << 2),
                    subset[k]};
    }
    std::sort(keyed.begin(), keyed.end());
    std::vector<uint32_t> ordered(subset.size());
    for (size_t k = 0; k < keyed.size(); ++k)
        ordered[k] = keyed[k].second;
    return ordered;
}

[[noreturn]] void refuse(uint32_t layer, const QhullResult& result) {
    throw QhullRefusal(layer, result.code,
                       "qhull refused layer " + std::to_string(layer) + " (exit code " +
                           std::to_string(result.code) + ")" +
                           (result.message.empty() ? std::string() : ": " + result.message));
}

// One hull by `engine` of a whole subset; the qhull engine leaves sets of
// fewer than four points to the exact one, since qhull cannot hull them.
std::vector<uint32_t> hullWhole(std::span<const Point3> points, std::span<const uint32_t> subset,
                                LayerEngine engine, uint32_t layer) {
    if (engine == LayerEngine::exact || subset.size() < 4)
        return exactExtremePoints(points, subset);
    QhullResult result = qhullExtremePoints(points, subset);
    if (!result.vertices)
        refuse(layer, result);
    return std::move(*result.vertices);
}

// The candidates of one part for the final hull: its extreme points, or
// all of it when the qhull engine refuses it (a part may be flat when the
// whole is not).
std::vector<uint32_t> partCandidates(std::span<const Point3> points, std::span<const uint32_t> part,
                                     LayerEngine engine) {
    if (engine == LayerEngine::exact)
        return exactExtremePoints(points, part);
    QhullResult result = qhullExtremePoints(points, part);
    if (!result.vertices)
        return {part.begin(), part.end()};
    return std::move(*result.vertices);
}

}  // namespace

std::vector<uint32_t> extremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                    LayerEngine engine, uint32_t layer) {
    if (subset.size() < 2 * kPartSize)
        return hullWhole(points, subset, engine, layer);
    std::vector<uint32_t> ordered = inMortonOrder(points, subset);
    size_t parts = (ordered.size() + kPartSize - 1) / kPartSize;
    std::vector<std::vector<uint32_t>> found(parts);
    tbb::parallel_for(size_t{0}, parts, [&](size_t k) {
        size_t from = k * ordered.size() / parts, to = (k + 1) * ordered.size() / parts;
        found[k] = partCandidates(points, std::span(ordered).subspan(from, to - from), engine);
    });
    std::vector<uint32_t> merged;
    for (const auto& part : found)
        merged.insert(merged.end(), part.begin(), part.end());
    return hullWhole(points, merged, engine, layer);
}
