#include "layers/hull_vertices.h"

#include <tbb/parallel_for.h>

#include <algorithm>
#include <string>

namespace {

// Below twice this a subset is hulled whole; above it, cut into parts of
// about this size. A part's hull keeps few of its points (a candidate band
// of 60,000 points at 10^6 kept 3,500), so the final hull is small and the
// parts are where the threads work.
constexpr size_t kPartSize = 2048;

// Cells of a 16 x 16 x 16 grid over the subset's bounding box, in Morton
// order, so that runs of consecutive cells are compact blobs: parts cut
// from them are compact, and their hulls drop most of their points. Cells
// are filled by counting, in linear time.
constexpr int kGridBits = 4;

uint32_t spread(uint32_t v) {
    uint32_t out = 0;
    for (int bit = 0; bit < kGridBits; ++bit)
        out |= ((v >> bit) & 1u) << (3 * bit);
    return out;
}

std::vector<std::vector<uint32_t>> compactParts(std::span<const Point3> points, std::span<const uint32_t> subset) {
    Point3 low = points[subset[0]], high = low;
    for (uint32_t i : subset) {
        const Point3& p = points[i];
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    constexpr uint32_t side = 1u << kGridBits;
    auto cellOf = [](double v, double lo, double hi) {
        double t = hi > lo ? (v - lo) / (hi - lo) : 0.0;
        return static_cast<uint32_t>(std::clamp(t * side, 0.0, side - 1.0));
    };
    std::vector<uint32_t> cell(subset.size());
    std::vector<size_t> start(side * side * side + 1, 0);
    for (size_t k = 0; k < subset.size(); ++k) {
        const Point3& p = points[subset[k]];
        cell[k] = spread(cellOf(p.x, low.x, high.x)) | (spread(cellOf(p.y, low.y, high.y)) << 1) |
                  (spread(cellOf(p.z, low.z, high.z)) << 2);
        ++start[cell[k] + 1];
    }
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<uint32_t> ordered(subset.size());
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t k = 0; k < subset.size(); ++k)
        ordered[fill[cell[k]]++] = subset[k];
    std::vector<std::vector<uint32_t>> parts;
    size_t from = 0;
    for (size_t c = 1; c < start.size(); ++c) {
        if (start[c] - from >= kPartSize || (c + 1 == start.size() && start[c] > from)) {
            parts.emplace_back(ordered.begin() + static_cast<std::ptrdiff_t>(from),
                               ordered.begin() + static_cast<std::ptrdiff_t>(start[c]));
            from = start[c];
        }
    }
    return parts;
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
    // Rounds of parallel hulls: each round hulls every part, then joins
    // neighbouring parts' extreme points (at least two parts each) into the
    // parts of the next round, until one part is left for the final hull.
    std::vector<std::vector<uint32_t>> parts = compactParts(points, subset);
    while (parts.size() > 1) {
        tbb::parallel_for(size_t{0}, parts.size(), [&](size_t k) {
            parts[k] = partCandidates(points, parts[k], engine);
        });
        std::vector<std::vector<uint32_t>> joined;
        for (size_t k = 0; k < parts.size();) {
            std::vector<uint32_t> part = std::move(parts[k++]);
            for (size_t taken = 1; k < parts.size() && (taken < 2 || part.size() < kPartSize); ++taken, ++k)
                part.insert(part.end(), parts[k].begin(), parts[k].end());
            joined.push_back(std::move(part));
        }
        parts.swap(joined);
    }
    return hullWhole(points, parts.empty() ? std::vector<uint32_t>{} : parts[0], engine, layer);
}
