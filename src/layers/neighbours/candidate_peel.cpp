#include "neighbours/candidate_peel.h"

#include <algorithm>
#include <atomic>
#include <functional>
#include <stdexcept>

#include "hull/hull_parts.h"
#include "neighbours/witness_certificates.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Layers of fewer points walk their neighbours on the calling thread; a
// thread's share is this many points' neighbours at least.
constexpr size_t kAdmitOnThreadsFrom = 1024;
constexpr size_t kAdmitGrain = 128;

}  // namespace

// Why the candidates are enough: a point p left over whose Delaunay
// neighbours are all left over too lies inside the star of its cells (in
// a flat set, its triangles; in a collinear one, its two segments), and
// that star lies inside the hull of its neighbours, so p is not extreme
// among the points left. (A point on the hull of its own block's
// triangulation has no such star: it is listed in onBlockHulls, see
// adjacency.cpp, and a candidate throughout. With the nearest points as
// neighbours, four of them hold p: nearest_neighbours.cpp.) So an extreme point of what is left
// touches a point already peeled. The first layer is the extreme points
// of all the points, and from then on the candidates are the points left
// next to a peeled point: each layer adds the unpeeled neighbours of its
// points.
std::vector<uint32_t> peelCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, RunRecord& record) {
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    std::vector<uint8_t> isCandidate(count, 0);
    std::vector<uint32_t> candidates, added, found = start.found;
    std::vector<uint32_t> hulled;
    Witnesses witnesses(start.certify ? count : 0);
    seedWitnesses(adjacency, witnesses);
    size_t distinctLeft = count;
    uint32_t layer = start.layer;
    std::function<void()> check;
    if (options.progress)
        check = [&] { options.progress({Phase::peeling, layer, inputLeft}); };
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
    // The neighbours of a large layer on the threads: a neighbour is taken
    // by whichever thread marks it first, and the order it comes in does
    // not matter, as the points in a spatial order sort what was added.
    // Walking the neighbours takes a cache miss or two each: at 10^6 cube
    // points this loop was 0.67 s on the calling thread of a 6 s run.
    auto admitNeighbours = [&] {
        if (!start.spatialOrder || found.size() < kAdmitOnThreadsFrom) {
            for (uint32_t v : found)
                for (uint32_t u : adjacency.of(v))
                    admit(u);
            return;
        }
        using Taken = std::vector<uint32_t>;
        Taken taken = reduceOnPool(
            tbb::blocked_range<size_t>(0, found.size(), kAdmitGrain), Taken{},
            [&](const tbb::blocked_range<size_t>& r, Taken own) {
                for (size_t k = r.begin(); k < r.end(); ++k)
                    for (uint32_t u : adjacency.of(found[k])) {
                        std::atomic_ref<uint8_t> mark(isCandidate[u]);
                        if (layerOf[u] == kNoLayer && mark.load(std::memory_order_relaxed) == 0 &&
                            mark.exchange(1, std::memory_order_relaxed) == 0)
                            own.push_back(u);
                    }
                return own;
            },
            [](Taken a, const Taken& b) {
                a.insert(a.end(), b.begin(), b.end());
                return a;
            });
        added.insert(added.end(), taken.begin(), taken.end());
    };
    peel();
    for (uint32_t u : adjacency.onBlockHulls)
        admit(u);
    while (true) {
        admitNeighbours();
        // In index order, the kept candidates and the new ones merged.
        size_t old = candidates.size();
        if (start.spatialOrder)
            std::sort(added.begin(), added.end());
        candidates.insert(candidates.end(), added.begin(), added.end());
        if (start.spatialOrder)
            std::inplace_merge(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(old),
                               candidates.end());
        added.clear();
        if (distinctLeft == 0)
            break;
        ++layer;
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        if (candidates.empty())
            throw std::logic_error("convexLayers: no candidates while points are left");
        std::span<const uint32_t> subset = candidates;
        if (start.certify) {
            PhaseClock clock;
            hulled = candidatesWithoutWitness(points, adjacency, layerOf, kNoLayer, candidates, witnesses);
            record.profile.certifying += clock.lap();
            subset = hulled;
        }
        record.visits += subset.size();
        found = start.spatialOrder ? orderedLayerExtremePoints(points, subset, step, layer, check)
                                   : layerExtremePoints(points, subset, step, layer, check);
        checkLayerFound(found);
        peel();
        keepUnpeeled(candidates, layerOf);
    }
    record.times.layers = layer + 1;
    record.profile.certificateSearches = witnesses.attempts;
    record.profile.certificatesFound = witnesses.found;
    return layerOf;
}

}  // namespace hullpeel
