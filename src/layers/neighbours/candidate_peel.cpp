#include "neighbours/candidate_peel.h"

#include <functional>
#include <stdexcept>

#include "hull/hull_parts.h"
#include "neighbours/candidate_admission.h"
#include "neighbours/overlapped_peel.h"
#include "neighbours/witness_certificates.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Overlapping a layer's final hull with the next layer's parts hulls more
// points (overlapped_peel.cpp's B), which only pays where threads would
// wait for the final hull: 10^6 cube points, hulls 1.55 s against 1.65-1.81 s
// on 4 threads, 2.43-2.56 s against 2.17-2.20 s on 2 (load 8).
constexpr unsigned kOverlapFromThreads = 4;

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
// points. A candidate inside the tetrahedron of four points left is not
// extreme either: it leaves the candidates until one of the four is
// peeled, a neighbour, which admits it again (candidate_admission.h).
std::vector<uint32_t> peelCandidates(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, RunRecord& record) {
    bool overlap = start.overlap == FinalHullOverlap::always ||
                   (start.overlap == FinalHullOverlap::measured && points.size() >= kPoolFrom &&
                    poolConcurrency() >= kOverlapFromThreads);
    if (step.exact && start.spatialOrder && overlap)
        return peelOverlapped(points, adjacency, copies, inputLeft, start, step, options, record);
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    Admission admission{std::vector<uint8_t>(count, kLeftOut), {}};
    std::vector<uint32_t> candidates, found = start.found;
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
        markGone(admission, found);
        distinctLeft -= found.size();
    };
    peel();
    for (uint32_t u : adjacency.onBlockHulls)
        admitPoint(admission, u);
    while (true) {
        admitNeighboursOf(admission, found, adjacency, witnesses, start.spatialOrder);
        joinAdmitted(admission, candidates, start.spatialOrder);
        if (distinctLeft == 0)
            break;
        ++layer;
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        std::span<const uint32_t> subset =
            candidatesToHull(points, adjacency, candidates, admission, start.certify, witnesses, record);
        found = start.spatialOrder ? orderedLayerExtremePoints(points, subset, step, layer, check)
                                   : layerExtremePoints(points, subset, step, layer, check);
        checkLayerFound(found);
        peel();
        keepStanding(candidates, admission);
    }
    record.times.layers = layer + 1;
    record.profile.certificateSearches = witnesses.attempts;
    record.profile.certificatesFound = witnesses.found;
    return layerOf;
}

}  // namespace hullpeel
