#include "neighbours/candidate_admission.h"

#include <algorithm>
#include <atomic>
#include <stdexcept>

#include "base/route_kit.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Layers of fewer points walk their neighbours on the calling thread; a
// thread's share is this many points' neighbours at least.
constexpr size_t kAdmitOnThreadsFrom = 1024;
constexpr size_t kAdmitGrain = 128;

}  // namespace

void admitPoint(Admission& admission, uint32_t u) {
    if (admission.state[u] == kLeftOut) {
        admission.state[u] = kCandidate;
        admission.added.push_back(u);
    }
}

void markGone(Admission& admission, std::span<const uint32_t> from) {
    for (uint32_t v : from)
        admission.state[v] = kGone;
}

void keepStanding(std::vector<uint32_t>& candidates, const Admission& admission) {
    size_t kept = 0;
    for (uint32_t c : candidates)
        if (admission.state[c] != kGone)
            candidates[kept++] = c;
    candidates.resize(kept);
}

namespace {

// A point out of the candidates with a certificate has all four of it
// left (it would have been admitted when one was taken off): it stays out
// while `v`, taken off, is not one of them.
bool standsWithout(const Witnesses& witnesses, uint32_t u, uint32_t v) {
    if (witnesses.of.empty())
        return false;
    const std::array<uint32_t, 4>& w = witnesses.of[u];
    return w[0] != kNoWitness && w[0] != v && w[1] != v && w[2] != v && w[3] != v;
}

}  // namespace

// A neighbour is taken by whichever thread marks it first. Walking the
// neighbours takes a cache miss or two each: at 10^6 cube points this
// loop was 0.67 s on the calling thread of a 6 s run.
void admitNeighboursOf(Admission& admission, std::span<const uint32_t> from, const Adjacency& adjacency,
                       const Witnesses& witnesses, bool spatialOrder) {
    std::vector<uint8_t>& state = admission.state;
    if (!spatialOrder || from.size() < kAdmitOnThreadsFrom) {
        for (uint32_t v : from)
            for (uint32_t u : adjacency.of(v))
                if (state[u] == kLeftOut && !standsWithout(witnesses, u, v)) {
                    state[u] = kCandidate;
                    admission.added.push_back(u);
                }
        return;
    }
    using Taken = std::vector<uint32_t>;
    Taken taken = reduceOnPool(
        tbb::blocked_range<size_t>(0, from.size(), kAdmitGrain), Taken{},
        [&](const tbb::blocked_range<size_t>& r, Taken own) {
            for (size_t k = r.begin(); k < r.end(); ++k)
                for (uint32_t u : adjacency.of(from[k])) {
                    std::atomic_ref<uint8_t> mark(state[u]);
                    uint8_t out = kLeftOut;
                    if (mark.load(std::memory_order_relaxed) == kLeftOut && !standsWithout(witnesses, u, from[k]) &&
                        mark.compare_exchange_strong(out, kCandidate, std::memory_order_relaxed))
                        own.push_back(u);
                }
            return own;
        },
        [](Taken a, const Taken& b) {
            a.insert(a.end(), b.begin(), b.end());
            return a;
        });
    admission.added.insert(admission.added.end(), taken.begin(), taken.end());
}

void joinAdmitted(Admission& admission, std::vector<uint32_t>& candidates, bool spatialOrder) {
    std::vector<uint32_t>& added = admission.added;
    size_t old = candidates.size();
    if (spatialOrder)
        sortOnPoolIfLarge(added.begin(), added.end());
    candidates.insert(candidates.end(), added.begin(), added.end());
    if (spatialOrder)
        std::inplace_merge(candidates.begin(), candidates.begin() + static_cast<std::ptrdiff_t>(old),
                           candidates.end());
    added.clear();
}

std::span<const uint32_t> candidatesToHull(std::span<const Point3> points, const Adjacency& adjacency,
                                           std::vector<uint32_t>& candidates, Admission& admission, bool certify,
                                           Witnesses& witnesses, RunRecord& record) {
    if (candidates.empty())
        throw std::logic_error("convexLayers: no candidates while points are left");
    if (certify) {
        PhaseClock clock;
        std::vector<uint32_t> hulled =
            candidatesWithoutWitness(points, adjacency, candidates, witnesses, admission.state);
        candidates.swap(hulled);
        record.profile.certifying += clock.lap();
    }
    record.visits += candidates.size();
    return candidates;
}

}  // namespace hullpeel
