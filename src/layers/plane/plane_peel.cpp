// Why the candidates are enough: candidate_peel.cpp. What differs is the
// layout. The generic loop hands the hull step indices, and each hull
// reads the points' coordinates wherever they lie: at 10^6 uniform points
// the candidates of a layer (about 2,500) are spread over the whole 24 MB
// array, each read a cache miss, and the hulls took 0.87 s of which most
// was waiting on memory. Here the candidates' coordinates are copied once,
// when a candidate is admitted, and kept in index order, which is (x, y)
// order: the chain reads them in sequence.
#include "plane/plane_peel.h"

#include <algorithm>
#include <stdexcept>

#include "plane/plane_hull.h"

namespace hullpeel {

std::vector<uint32_t> peelPlaneCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                          std::span<const uint32_t> copies, size_t inputLeft,
                                          const PeelStart& start, const LayerOptions& options, RunRecord& record) {
    const size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    std::vector<uint8_t> isCandidate(count, 0);
    // The candidates in index order, as two arrays of one length, and the
    // merge of the kept ones with the new ones.
    std::vector<uint32_t> candidates, mergedIndices, added, found = start.found;
    std::vector<PlaneXY> xy, mergedXY;
    size_t distinctLeft = count;
    uint32_t layer = start.layer;
    auto peel = [&] {
        for (uint32_t v : found) {
            layerOf[v] = layer;
            inputLeft -= copies[v];
        }
        distinctLeft -= found.size();
    };
    auto admit = [&](uint32_t u) {
        if (layerOf[u] == kNoLayer && !isCandidate[u]) {
            isCandidate[u] = 1;
            added.push_back(u);
        }
    };
    peel();
    for (uint32_t u : adjacency.onBlockHulls)
        admit(u);
    while (true) {
        for (uint32_t v : found)
            for (uint32_t u : adjacency.of(v))
                admit(u);
        std::sort(added.begin(), added.end());
        mergedIndices.clear();
        mergedXY.clear();
        size_t k = 0;
        for (uint32_t u : added) {
            for (; k < candidates.size() && candidates[k] < u; ++k) {
                mergedIndices.push_back(candidates[k]);
                mergedXY.push_back(xy[k]);
            }
            mergedIndices.push_back(u);
            mergedXY.push_back({points[u].x, points[u].y});
        }
        mergedIndices.insert(mergedIndices.end(), candidates.begin() + static_cast<std::ptrdiff_t>(k),
                             candidates.end());
        mergedXY.insert(mergedXY.end(), xy.begin() + static_cast<std::ptrdiff_t>(k), xy.end());
        candidates.swap(mergedIndices);
        xy.swap(mergedXY);
        added.clear();
        if (distinctLeft == 0)
            break;
        ++layer;
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        if (candidates.empty())
            throw std::logic_error("convexLayers: no candidates while points are left");
        record.visits += candidates.size();
        found = monotoneChain(xy);
        for (uint32_t& f : found)
            f = candidates[f];
        checkLayerFound(found);
        peel();
        size_t kept = 0;
        for (size_t c = 0; c < candidates.size(); ++c) {
            if (layerOf[candidates[c]] == kNoLayer) {
                candidates[kept] = candidates[c];
                xy[kept++] = xy[c];
            }
        }
        candidates.resize(kept);
        xy.resize(kept);
    }
    record.times.layers = layer + 1;
    return layerOf;
}

}  // namespace hullpeel
