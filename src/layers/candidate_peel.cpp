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
// among the points left. (A point on the hull of its own block's
// triangulation has no such star: it is uncertified, see adjacency.cpp,
// and a candidate throughout.) So an extreme point of what is left
// touches a point already peeled. The first layer is the extreme points
// of all the points, and from then on the candidates are the points left
// next to a peeled point: each layer adds the unpeeled neighbours of its
// points.
std::vector<uint32_t> peelCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, PeelCounts& counts) {
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    std::vector<uint8_t> isCandidate(count, 0);
    std::vector<uint32_t> candidates, found = start.found;
    size_t distinctLeft = count;
    uint32_t layer = start.layer;
    auto peel = [&] {
        for (uint32_t v : found) {
            layerOf[v] = layer;
            inputLeft -= copies[v];
        }
        distinctLeft -= found.size();
    };
    peel();
    for (uint32_t u : adjacency.uncertified) {
        if (layerOf[u] == kNoLayer) {
            isCandidate[u] = 1;
            candidates.push_back(u);
        }
    }
    while (true) {
        for (uint32_t v : found) {
            for (uint32_t u : adjacency.of(v)) {
                if (layerOf[u] == kNoLayer && !isCandidate[u]) {
                    isCandidate[u] = 1;
                    candidates.push_back(u);
                }
            }
        }
        if (distinctLeft == 0)
            break;
        ++layer;
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        if (candidates.empty())
            throw std::logic_error("convexLayers: no candidates while points are left");
        counts.candidateVisits += candidates.size();
        found = layerExtremePoints(points, candidates, step, layer);
        if (found.empty())
            throw std::logic_error("convexLayers: a layer without points");
        peel();
        size_t kept = 0;
        for (uint32_t c : candidates)
            if (layerOf[c] == kNoLayer)
                candidates[kept++] = c;
        candidates.resize(kept);
    }
    counts.layers = layer + 1 - start.layer;
    return layerOf;
}

}  // namespace hullpeel
