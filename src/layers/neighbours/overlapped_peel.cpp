// A layer's final hull (the hull of what its parts keep) runs on one
// thread while the others wait for it: at 10^7 cube points the final
// hulls took 5.8 s of the hulls' 12.8 s, at 10^6 0.43 s of 1.26 s (15
// threads). The next layer need not wait. Let U be
// what the parts of layer k keep: every corner of layer k is in U, so
// every point left outside U is certainly left for layer k + 1. Taking U
// off at once, as if peeled, the next layer's candidates (the neighbours
// of U, more than the neighbours of the layer: harmless), certificates
// and parts go on beside the final hull of layer k. The points of U the
// final hull finds inside, B, are left too: they go to the final hull of
// layer k + 1 with what its parts keep, and so on down the layers.
//
// Why every decision stays exact. Write R for the points left before a
// layer and S for those the parts see, S = R without B. A corner of R in
// S is a corner of S (S is inside R); the candidate rule holds for S as
// for any set left (candidate_peel.cpp: a corner of S touches a point off
// S, and every point taken off S has had its neighbours admitted); a
// certificate of four points of S holds in S. So what the parts of S keep,
// with B, holds every corner of R and lies in R: its hull is R's, and its
// corners are R's, as an exact step finds them whatever else is inside.
// The points R loses are the corners found, so the next R is the next S
// with the new B, the points of U and B that were not corners.
#include "neighbours/overlapped_peel.h"

#include <functional>
#include <stdexcept>
#include <thread>

#include "hull/hull_parts.h"
#include "neighbours/candidate_admission.h"
#include "neighbours/witness_certificates.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// layerOf[i] of a point the parts have taken off whose layer a final hull
// is still to give. Never a layer: 32-bit indices keep kNoLayer free, and
// layers are fewer than points.
constexpr uint32_t kTaken = kNoLayer - 1;

// B does not stay small by itself: the parts keep points on their own
// borders that are no corners of the whole, so the points the parts see
// lose more each layer than the layers do, run ahead of them, and every
// point the parts keep joins B. (10^6 cube points: the final hull of
// layer 177 was given 162,553 points for 2,847 corners, and the hulls took
// 6.06 s against 1.17 s without the overlap.) Once B holds more than half
// as many points as the parts kept, a layer's final hull runs alone and B
// goes back to the points the parts see, which are then the points left.
// The hulls took 1.02-1.13 s so, 1.20 s with B back at all the parts
// kept and 1.19 s at a fourth (15 threads, load 8).
constexpr size_t kMostCarried = 2;

}  // namespace

std::vector<uint32_t> peelOverlapped(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, RunRecord& record) {
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    Admission admission{std::vector<uint8_t>(count, 0), {}};
    std::vector<uint32_t> candidates;
    Witnesses witnesses(start.certify ? count : 0);
    seedWitnesses(adjacency, witnesses);
    uint32_t layer = start.layer;  // the last layer found
    for (uint32_t v : start.found) {
        layerOf[v] = layer;
        inputLeft -= copies[v];
    }
    size_t seenLeft = count - start.found.size();  // neither peeled nor taken off
    for (uint32_t u : adjacency.onBlockHulls)
        admitPoint(admission, layerOf, u);
    admitNeighboursOf(admission, start.found, adjacency, layerOf, witnesses, true);
    joinAdmitted(admission, candidates, true);
    // The caller's progress, only ever called on its own thread, which
    // may be the one that runs the parts or the one on the final hull.
    const std::thread::id caller = std::this_thread::get_id();
    std::function<void()> check;
    if (options.progress)
        check = [&] {
            if (std::this_thread::get_id() == caller)
                options.progress({Phase::peeling, layer + 1, inputLeft});
        };
    // `kept`: what the parts of layer + 1 kept; `carried`: B, the points
    // taken off before that no final hull found.
    std::vector<uint32_t> kept, carried;
    if (options.progress)
        options.progress({Phase::peeling, layer + 1, inputLeft});
    while (true) {
        std::vector<uint32_t> nextKept, found;
        bool deciding = !kept.empty() || !carried.empty();
        auto partsOfNext = [&] {
            if (seenLeft == 0)
                return;
            std::span<const uint32_t> subset =
                candidatesToHull(points, adjacency, layerOf, candidates, admission, start.certify, witnesses, record);
            nextKept = orderedPartCorners(points, subset, step, check);
            checkLayerFound(nextKept);
            for (uint32_t v : nextKept)
                layerOf[v] = kTaken;
            seenLeft -= nextKept.size();
            keepUnpeeled(candidates, layerOf);
            admitNeighboursOf(admission, nextKept, adjacency, layerOf, witnesses, true);
            joinAdmitted(admission, candidates, true);
        };
        auto finalHull = [&] {
            if (!deciding)
                return;
            kept.insert(kept.end(), carried.begin(), carried.end());
            found = step.extremePoints(points, kept, layer + 1);
        };
        auto peelFound = [&] {
            checkLayerFound(found);
            ++layer;
            for (uint32_t v : found) {
                layerOf[v] = layer;
                inputLeft -= copies[v];
            }
            // B: what the final hull was given and left without a layer.
            carried.clear();
            for (uint32_t v : kept)
                if (layerOf[v] == kTaken)
                    carried.push_back(v);
        };
        if (deciding && carried.size() > kept.size() / kMostCarried) {
            // B back: what the parts see is then all the points left, and
            // any certificate of four of them holds; a search that failed
            // before is only not tried again.
            finalHull();
            peelFound();
            for (uint32_t v : carried) {
                layerOf[v] = kNoLayer;
                admission.added.push_back(v);
            }
            seenLeft += carried.size();
            carried.clear();
            joinAdmitted(admission, candidates, true);
            partsOfNext();
        } else {
            invokeOnPool(finalHull, partsOfNext);
            if (deciding)
                peelFound();
        }
        kept = std::move(nextKept);
        if (kept.empty() && carried.empty())
            break;
        if (deciding && options.progress)
            options.progress({Phase::peeling, layer + 1, inputLeft});
    }
    record.times.layers = layer + 1;
    record.profile.certificateSearches = witnesses.attempts;
    record.profile.certificatesFound = witnesses.found;
    return layerOf;
}

}  // namespace hullpeel
