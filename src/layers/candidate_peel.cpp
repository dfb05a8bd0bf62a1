#include "layers/candidate_peel.h"

#include <limits>
#include <stdexcept>

namespace hullpeel {

namespace {

constexpr uint32_t kNoLayer = std::numeric_limits<uint32_t>::max();

}  // namespace

// Why the candidates are enough: a point p left over whose Delaunay
// neighbours are all left over too lies inside the star of its cells (in
// a flat set, its triangles; in a collinear one, its two segments), and
// that star lies inside the hull of its neighbours, so p is not extreme
// among the points left. So an extreme point of what is left touches, in
// the triangulation of all points, a point already peeled. The candidates
// start as every point, for layer 0, and from then on are the points left
// next to a peeled point: each layer adds the unpeeled neighbours of its
// points.
std::vector<uint32_t> peelCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputCount, const HullStep& step,
                                     const LayerOptions& options, PeelCounts& counts) {
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    std::vector<uint8_t> isCandidate(count, 0);
    std::vector<uint32_t> candidates(count), next;
    for (size_t i = 0; i < count; ++i)
        candidates[i] = static_cast<uint32_t>(i);
    size_t distinctLeft = count, inputLeft = inputCount;
    uint32_t layer = 0;
    for (; distinctLeft > 0; ++layer) {
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        if (candidates.empty())
            throw std::logic_error("convexLayers: no candidates while points are left");
        counts.candidateVisits += candidates.size();
        std::vector<uint32_t> found = layerExtremePoints(points, candidates, step, layer);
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
    counts.layers = layer;
    if (options.progress)
        options.progress({Phase::peeling, layer - 1, 0});
    return layerOf;
}

}  // namespace hullpeel
