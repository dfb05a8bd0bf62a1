// Why the candidates are enough: candidate_peel.cpp. What differs is the
// layout: the generic loop hands the hull step indices, and each hull
// gathers the coordinates again (about 2,500 candidates a layer at 10^6
// uniform points, 12 hulls a point); here a candidate's coordinates are
// copied once, when it is admitted, and kept in index order, which is
// (x, y) order, beside the indices, so each layer is one chain read in
// sequence.
//
// Tried and dropped: keeping a point out of the candidates while its
// neighbours left over hold it, as in space (witness_certificates.h):
// either while they wind around it, or while three of them, kept, hold it
// in their triangle. Both halved the visits (10^6 uniform: 12.2 to 6.4 a
// point, 2.16 million searches for a triangle), but a search reads each
// neighbour's layer and coordinates, scattered in memory, and cost as much
// as three or four visits: on one thread the peel, the chains and the
// searches took 3,434 perf samples against 3,026 without. And a chain over
// the candidates near the last layer only, the others then checked to lie
// inside its polygon (two turn tests a point, nearly always the same way,
// where a chain makes four the processor cannot foresee), a point's
// distance inside the last polygon choosing: the deepest of the next
// layer's corners lie as deep as most candidates (10^6 uniform: the
// corners' median 50, their deepest 340 to 660; the candidates' quartiles
// 250 and 550, in one unit), so the chain still took half the candidates
// and most layers a second chain; on one thread the hulls took 0.78 to 0.87 s against
// 0.62 to 0.72 s without (the farthest corner's distance taken once, three
// times and half as the reach).
#include "plane/plane_peel.h"

#include <algorithm>
#include <stdexcept>

#include "plane/plane_hull.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Candidates of a layer cut into x slabs of at least this many, hulled on
// the threads; what the slabs keep, still in (x, y) order, goes to one
// last chain. A layer's candidates are a band around the layer (2,500 at
// 10^6 uniform points, 200 of them peeled): a slab's hull keeps little
// more than the band's outer rim.
constexpr size_t kSlabPoints = 1024;
constexpr size_t kMostSlabs = 16;

// The positions in `xy` of its extreme points, as monotoneChain.
std::vector<uint32_t> layerChain(std::span<const PlaneXY> xy) {
    size_t slabs = std::min(xy.size() / kSlabPoints, kMostSlabs);
    if (slabs < 2)
        return monotoneChain(xy);
    std::vector<std::vector<uint32_t>> kept(slabs);
    forOnPool(size_t{0}, slabs, [&](size_t s) {
        size_t from = xy.size() * s / slabs, to = xy.size() * (s + 1) / slabs;
        kept[s] = monotoneChain(xy.subspan(from, to - from));
        for (uint32_t& k : kept[s])
            k += static_cast<uint32_t>(from);
        std::sort(kept[s].begin(), kept[s].end());
    });
    std::vector<uint32_t> positions;
    for (const auto& k : kept)
        positions.insert(positions.end(), k.begin(), k.end());
    std::vector<PlaneXY> rim;
    rim.reserve(positions.size());
    for (uint32_t k : positions)
        rim.push_back(xy[k]);
    std::vector<uint32_t> found = monotoneChain(rim);
    for (uint32_t& k : found)
        k = positions[k];
    return found;
}

}  // namespace

std::vector<uint32_t> peelPlaneCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                          std::span<const uint32_t> copies, size_t inputLeft,
                                          const PeelStart& start, const LayerOptions& options, RunRecord& record) {
    const size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    // Whether a point was ever admitted or peeled: one byte a point, the
    // only array the admissions read (10 MB at 10^7 points, where the
    // layers are 40 MB).
    std::vector<uint8_t> seen(count, 0);
    // Which candidates the last layer peeled, by their place, so that the
    // merge reads nothing scattered.
    std::vector<uint8_t> peeledAt;
    // The candidates in index order, as two arrays of one length, and the
    // merge of the kept ones with the new ones.
    std::vector<uint32_t> candidates, mergedIndices, added, found = start.found;
    std::vector<PlaneXY> xy, mergedXY;
    size_t distinctLeft = count;
    uint32_t layer = start.layer;
    auto peel = [&] {
        for (uint32_t v : found) {
            layerOf[v] = layer;
            seen[v] = 1;
            inputLeft -= copies[v];
        }
        distinctLeft -= found.size();
    };
    auto admit = [&](uint32_t u) {
        if (!seen[u]) {
            seen[u] = 1;
            added.push_back(u);
        }
    };
    // The points just peeled lie all around the layer, each a miss in
    // every array read for it: asked for together, the misses overlap
    // (on one thread they were a third of the peel's own time).
    std::vector<uint32_t> reached;
    auto admitNeighbours = [&] {
        for (uint32_t v : found)
            __builtin_prefetch(adjacency.neighbours.data() + adjacency.offsets[v]);
        reached.clear();
        for (uint32_t v : found) {
            for (uint32_t u : adjacency.of(v)) {
                __builtin_prefetch(&seen[u]);
                reached.push_back(u);
            }
        }
        for (uint32_t u : reached)
            admit(u);
    };
    auto prefetchFound = [&] {
        for (uint32_t v : found) {
            __builtin_prefetch(&adjacency.offsets[v]);
            __builtin_prefetch(&layerOf[v], 1);
            __builtin_prefetch(&seen[v], 1);
            __builtin_prefetch(&copies[v]);
        }
    };
    prefetchFound();
    peel();
    for (uint32_t u : adjacency.onBlockHulls)
        admit(u);
    while (true) {
        admitNeighbours();
        // The kept candidates and the new ones merged in index order, the
        // points just peeled dropped on the way.
        std::sort(added.begin(), added.end());
        for (uint32_t u : added)
            __builtin_prefetch(&points[u]);  // read below, one miss each otherwise
        mergedIndices.clear();
        mergedXY.clear();
        size_t k = 0;
        auto keepUpTo = [&](uint32_t end) {
            for (; k < candidates.size() && candidates[k] < end; ++k) {
                if (!peeledAt[k]) {
                    mergedIndices.push_back(candidates[k]);
                    mergedXY.push_back(xy[k]);
                }
            }
        };
        for (uint32_t u : added) {
            keepUpTo(u);
            mergedIndices.push_back(u);
            mergedXY.push_back({points[u].x, points[u].y});
        }
        keepUpTo(static_cast<uint32_t>(count));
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
        std::vector<uint32_t> positions = layerChain(xy);
        found.clear();
        peeledAt.assign(candidates.size(), 0);
        for (uint32_t at : positions) {
            found.push_back(candidates[at]);
            peeledAt[at] = 1;
        }
        checkLayerFound(found);
        prefetchFound();
        peel();
    }
    record.times.layers = layer + 1;
    return layerOf;
}

}  // namespace hullpeel
