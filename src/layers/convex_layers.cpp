#include "layers/convex_layers.h"

#include <tbb/task_arena.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <limits>
#include <stdexcept>

#include "layers/adjacency.h"
#include "layers/distinct_points.h"
#include "layers/hull_vertices.h"

namespace {

constexpr uint32_t kNoLayer = std::numeric_limits<uint32_t>::max();

// With HULLPEEL_PROFILE set, the time of each phase goes to standard
// error, for the benchmark to report where the time goes.
struct PhaseClock {
    bool on = std::getenv("HULLPEEL_PROFILE") != nullptr;
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    void lap(const char* phase) {
        auto now = std::chrono::steady_clock::now();
        if (on)
            std::fprintf(stderr, "hullpeel-profile: %s %.3f s\n", phase,
                         std::chrono::duration<double>(now - last).count());
        last = now;
    }
};

// Layer k + 1 lies among the points left that are Delaunay neighbours of a
// point already peeled: an extreme point of what is left touches, in the
// triangulation of all points, a point outside what is left. So the
// candidates start as every point and then only ever gain the unpeeled
// neighbours of each new layer, and each layer is the extreme points of
// the candidates.
std::vector<uint32_t> peelDistinct(std::span<const Point3> points, const Adjacency& adjacency,
                                   const std::vector<uint32_t>& copies, size_t inputCount,
                                   const LayerOptions& options) {
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    // Layer 0 is the hull of every point; from then on the candidates are
    // only the unpeeled neighbours of peeled points, marked here.
    std::vector<uint8_t> isCandidate(count, 0);
    std::vector<uint32_t> candidates(count), next;
    for (size_t i = 0; i < count; ++i)
        candidates[i] = static_cast<uint32_t>(i);
    size_t distinctLeft = count, inputLeft = inputCount;
    uint32_t layer = 0;
    size_t visits = 0;
    for (; distinctLeft > 0; ++layer) {
        if (options.progress)
            options.progress(layer, inputLeft);
        if (candidates.empty())
            throw std::logic_error("convexLayers: no candidates while points are left");
        visits += candidates.size();
        std::vector<uint32_t> found = extremePoints(points, candidates, options.engine, layer);
        if (found.empty())
            throw std::logic_error("convexLayers: a layer without points");
        for (uint32_t v : found) {
            layerOf[v] = layer;
            inputLeft -= copies[v];
        }
        distinctLeft -= found.size();
        next.clear();
        if (layer > 0) {
            for (uint32_t c : candidates)
                if (layerOf[c] == kNoLayer)
                    next.push_back(c);
        }
        for (uint32_t v : found) {
            for (uint32_t u : adjacency.of(v)) {
                if (layerOf[u] == kNoLayer && !isCandidate[u]) {
                    isCandidate[u] = 1;
                    next.push_back(u);
                }
            }
        }
        candidates.swap(next);
    }
    if (options.progress)
        options.progress(layer - 1, 0);
    if (std::getenv("HULLPEEL_PROFILE"))
        std::fprintf(stderr, "hullpeel-profile: %u layers, %.1f candidate visits per point\n", layer,
                     count ? double(visits) / double(count) : 0.0);
    return layerOf;
}

std::vector<uint32_t> run(std::span<const Point3> input, const LayerOptions& options) {
    PhaseClock clock;
    DistinctPoints distinct = distinctPointsOf(input);
    clock.lap("distinct");
    if (distinct.points.empty())
        return {};
    std::vector<uint32_t> copies(distinct.points.size(), 0);
    for (uint32_t d : distinct.distinctOf)
        ++copies[d];
    auto tick = [&] {
        if (options.progress)
            options.progress(0, input.size());
    };
    tick();
    std::vector<uint32_t> layerOf;
    {
        Adjacency adjacency = delaunayAdjacency(distinct.points, tick);
        clock.lap("triangulation and adjacency");
        layerOf = peelDistinct(distinct.points, adjacency, copies, input.size(), options);
        clock.lap("hulls");
    }
    std::vector<uint32_t> layers(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        layers[i] = layerOf[distinct.distinctOf[i]];
    return layers;
}

}  // namespace

std::vector<uint32_t> convexLayers(std::span<const Point3> points, LayerOptions options) {
    if (options.threads == 0)
        return run(points, options);
    tbb::task_arena arena(static_cast<int>(options.threads));
    return arena.execute([&] { return run(points, options); });
}
