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
//
// B goes back to the points the parts see after a final hull, while the
// next layer's parts have already run: the points of B, with what those
// parts kept, are hulled again in parts (a second round), and what this
// round keeps is the next final hull's input, with B empty. The parts
// then saw all of R, cut one way for S's candidates and another for the
// second round; any cut keeps every corner (a corner of R in S is kept by
// S's parts, one in B is in the second round, and a corner of R is one of
// any subset of R it is in). The points the second round leaves are back
// among the candidates, B's with them.
#include "neighbours/overlapped_peel.h"

#include <algorithm>
#include <chrono>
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
// 6.06 s against 1.17 s without the overlap.) Once B holds more than a
// fourth as many points as the parts kept, B goes back (see above). It went
// back before a layer's final hull, which then ran alone, and the next
// layer's parts after it: at 10^7 cube points (8 threads) 354 of 1643
// layers, 2.6-3.8 s of final hulls alone and about 3 s of parts alone. Now
// the final hulls are never alone, the second rounds took 1.6-1.9 s (1.57 s
// with their sorts on the threads), and the final hulls were given 14.6
// million points instead of 16.9 million (at half: 16.5 million and 1.5 s;
// at an eighth: 14.0 million and 2.0 s).
constexpr size_t kMostCarried = 4;

// Adds the seconds of its life to a profile's counter.
struct SecondsInto {
    double& seconds;
    std::chrono::steady_clock::time_point from = std::chrono::steady_clock::now();
    ~SecondsInto() { seconds += std::chrono::duration<double>(std::chrono::steady_clock::now() - from).count(); }
};

}  // namespace

std::vector<uint32_t> peelOverlapped(std::span<const Point3> points, const Adjacency& adjacency,
                                     std::span<const uint32_t> copies, size_t inputLeft, const PeelStart& start,
                                     const HullStep& step, const LayerOptions& options, RunRecord& record) {
    size_t count = points.size();
    std::vector<uint32_t> layerOf(count, kNoLayer);
    Admission admission{std::vector<uint8_t>(count, kLeftOut), {}};
    std::vector<uint32_t> candidates;
    Witnesses witnesses(start.certify ? count : 0);
    seedWitnesses(adjacency, witnesses);
    uint32_t layer = start.layer;  // the last layer found
    for (uint32_t v : start.found) {
        layerOf[v] = layer;
        inputLeft -= copies[v];
    }
    markGone(admission, start.found);
    size_t seenLeft = count - start.found.size();  // neither peeled nor taken off
    for (uint32_t u : adjacency.onBlockHulls)
        admitPoint(admission, u);
    admitNeighboursOf(admission, start.found, adjacency, witnesses, true);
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
        bool returning = deciding && carried.size() > kept.size() / kMostCarried;
        auto partsOfNext = [&] {
            if (seenLeft == 0)
                return;
            SecondsInto timing(record.profile.nextParts);
            std::span<const uint32_t> subset =
                candidatesToHull(points, adjacency, candidates, admission, start.certify, witnesses, record);
            {
                SecondsInto hullTiming(record.profile.partHulls);
                nextKept = orderedPartCorners(points, subset, step, check);
            }
            checkLayerFound(nextKept);
            for (uint32_t v : nextKept)
                layerOf[v] = kTaken;
            markGone(admission, nextKept);
            seenLeft -= nextKept.size();
            keepStanding(candidates, admission);
            admitNeighboursOf(admission, nextKept, adjacency, witnesses, true);
            joinAdmitted(admission, candidates, true);
        };
        auto finalHull = [&] {
            if (!deciding)
                return;
            kept.insert(kept.end(), carried.begin(), carried.end());
            record.profile.finalHullPoints += kept.size();
            SecondsInto timing(record.profile.finalHulls);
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
        // B back, with the second round (see the head comment). Its points
        // had no certificate when the parts took them off, and a search
        // that failed is not tried again (10^6 cube points: not one of
        // 127,663 found one), so they go to the second round as they are.
        auto returnCarried = [&] {
            std::vector<uint32_t> back;
            back.swap(carried);
            for (uint32_t v : back) {
                layerOf[v] = kNoLayer;
                admission.state[v] = kCandidate;
            }
            seenLeft += back.size();
            if (back.empty())
                return;
            SecondsInto timing(record.profile.secondRounds);
            // Sorted on the threads: at 10^7 cube points (8 threads, 439
            // second rounds of 15,000 points) the second rounds took 1.57 s
            // against 1.86-1.93 s with both sorts on one.
            sortOnPoolIfLarge(back.begin(), back.end());
            std::vector<uint32_t> both = back;
            both.insert(both.end(), nextKept.begin(), nextKept.end());
            sortOnPoolIfLarge(both.begin(), both.end());
            record.profile.secondRoundPoints += both.size();
            record.visits += both.size();
            // Candidates still when the parts took them off.
            for (uint32_t v : nextKept) {
                layerOf[v] = kNoLayer;
                admission.state[v] = kCandidate;
            }
            seenLeft += nextKept.size();
            nextKept = orderedPartCorners(points, both, step, check);
            checkLayerFound(nextKept);
            // B's points admit their neighbours again, as when the parts
            // first took them off; the others' were admitted just now.
            std::vector<uint32_t> firstTaken;
            for (uint32_t v : nextKept) {
                layerOf[v] = kTaken;
                admission.state[v] = kGone;
                if (std::binary_search(back.begin(), back.end(), v))
                    firstTaken.push_back(v);
            }
            seenLeft -= nextKept.size();
            for (uint32_t v : both)
                if (layerOf[v] == kNoLayer)
                    admission.added.push_back(v);
            admitNeighboursOf(admission, firstTaken, adjacency, witnesses, true);
            joinAdmitted(admission, candidates, true);
        };
        invokeOnPool(finalHull, partsOfNext);
        if (deciding)
            peelFound();
        if (returning)
            returnCarried();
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
