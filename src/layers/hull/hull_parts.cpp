// Large subsets are hulled in parts: the extreme points of a union are
// among the extreme points of its parts, so compact parts are hulled in
// parallel and only what they keep goes on to the next round.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <exception>
#include <thread>

#include "hull/hull_parts.h"
#include "hull/qhull_rows.h"
#include "points/morton_key.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Below twice this a subset is hulled whole; above it, cut into parts of
// about this size. A part's hull keeps few of its points (a candidate set
// of 60,000 points at 10^6 kept 3,500), so the final hull is small and the
// parts are where the threads work.
constexpr size_t kPartSize = 2048;

// What the parts keep goes to the final hull once it is fewer than this.
// The later rounds had one or two parts a layer (10^6 cube, neighbours: 836
// parts in round 1 and 284 in round 2 over 519 layers), hulls on one
// thread with a barrier each, so one round and the final hull did better:
// the hulls took 3.3 s against 4.0 s, though the final hulls got 1.55
// million points instead of 1.06 million. Larger sets (the plain loop's
// layers) still take rounds until their parts keep this few.
constexpr size_t kFinalSize = 16384;

// Nor does a round that kept more than all but a fourth of its points
// take another: on a layer of points nearly all on its hull, each round
// hulled nearly every point again on half the threads of the one before
// (10^6 points on a thin sphere shell: the parts took 2.8 s and the
// final hulls 1.4 s).
constexpr size_t kKeptMostOf = 4;

// Cells of a 16 x 16 x 16 grid over the subset's quantiles (morton_key.h,
// cut at the 16-quantiles of 256 sampled values an axis), in Morton order, so that runs of
// consecutive cells are compact blobs: parts cut from them are compact,
// and their hulls drop most of their points. Over the bounding box, one
// far point put every other point in one cell, and layer 0 in one part.
// Cells are filled by counting, in linear time.
constexpr int kGridBits = 4;
constexpr uint32_t kSide = 1u << kGridBits;
constexpr size_t kGridSamples = 256;

// The cells on the threads, the counting on one: at 10^6 cube points (519
// layers of 29,000 candidates) the cutting took 0.40 s on one thread, and
// the hulls 2.9 s against 3.1 s with it on all.
std::vector<std::vector<uint32_t>> compactParts(std::span<const Point3> points, std::span<const uint32_t> subset) {
    constexpr size_t kGrain = 4096;
    const QuantileGrid grid =
        quantileGrid(subset.size(), [&](size_t k) -> const Point3& { return points[subset[k]]; }, kGridSamples,
                     kSide + 1);
    std::vector<uint32_t> cell(subset.size());
    forOnPool(tbb::blocked_range<size_t>(0, subset.size(), kGrain), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t k = r.begin(); k < r.end(); ++k) {
            const Point3& p = points[subset[k]];
            cell[k] = static_cast<uint32_t>(mortonKey(p, grid, kGridBits));
        }
    });
    std::vector<size_t> start(kSide * kSide * kSide + 1, 0);
    for (uint32_t c : cell)
        ++start[c + 1];
    for (size_t c = 1; c < start.size(); ++c)
        start[c] += start[c - 1];
    std::vector<uint32_t> ordered(subset.size());
    std::vector<size_t> fill(start.begin(), start.end() - 1);
    for (size_t k = 0; k < subset.size(); ++k)
        ordered[fill[cell[k]]++] = subset[k];
    std::vector<std::vector<uint32_t>> parts;
    size_t from = 0;
    for (size_t c = 1; c < start.size(); ++c) {
        if (start[c] - from >= kPartSize || (c + 1 == start.size() && start[c] > from)) {
            parts.emplace_back(ordered.begin() + static_cast<std::ptrdiff_t>(from),
                               ordered.begin() + static_cast<std::ptrdiff_t>(start[c]));
            from = start[c];
        }
    }
    return parts;
}

}  // namespace

namespace {

// Rounds of parallel hulls: each round hulls every part, then joins
// neighbouring parts' extreme points (at least two parts each) into the
// parts of the next round, until what they keep is few enough for the
// final hull.
// The caller's check, looked at while the parts are hulled: on the calling
// thread it calls the check at most every 0.1 s; on the others it only
// sees whether the check threw. Either way a look after the check threw
// throws HullStopped, which ends the hull a look is made in (qhull's,
// within it) and is caught here.
struct HullStopped {};

struct PartsCheck {
    explicit PartsCheck(const std::function<void()>& progress) : check(progress) {}
    PartsCheck(const PartsCheck&) = delete;
    PartsCheck& operator=(const PartsCheck&) = delete;

    const std::function<void()>& check;
    std::thread::id caller = std::this_thread::get_id();
    std::chrono::steady_clock::time_point lastCall = std::chrono::steady_clock::now();
    std::atomic<bool> stopping{false};
    std::exception_ptr stopped;
    std::function<void()> look = [this] { lookNow(); };

    void lookNow() {
        if (stopping.load(std::memory_order_relaxed))
            throw HullStopped{};
        if (!check || std::this_thread::get_id() != caller)
            return;
        auto now = std::chrono::steady_clock::now();
        if (now - lastCall < std::chrono::milliseconds(100))
            return;
        lastCall = now;
        try {
            check();
        } catch (...) {
            stopped = std::current_exception();
            stopping = true;
            throw HullStopped{};
        }
    }
    // Runs `hull` with qhull's hulls on this thread looking too.
    template <class F>
    void run(const F& hull) {
        try {
            ScopedQhullCheck scope(look);
            hull();
            lookNow();
        } catch (const HullStopped&) {
        }
    }
    void rethrowIfStopped() const {
        if (stopped)
            std::rethrow_exception(stopped);
    }
};

// What the parts keep: the rounds of parallel hulls, each round's parts
// joined in twos (or more, up to kPartSize) for the next, until they keep
// few enough for one hull.
std::vector<uint32_t> keptByParts(std::span<const Point3> points, std::vector<std::vector<uint32_t>> parts,
                                  const HullStep& step, PartsCheck& looks) {
    while (parts.size() > 1) {
        size_t given = 0;
        for (const auto& part : parts)
            given += part.size();
        forOnPool(size_t{0}, parts.size(), [&](size_t k) {
            looks.run([&] { parts[k] = step.partCandidates(points, parts[k]); });
        });
        looks.rethrowIfStopped();
        size_t kept = 0;
        for (const auto& part : parts)
            kept += part.size();
        if (kept < kFinalSize || kept > given / kKeptMostOf * (kKeptMostOf - 1))
            break;
        std::vector<std::vector<uint32_t>> joined;
        for (size_t k = 0; k < parts.size();) {
            std::vector<uint32_t> part = std::move(parts[k++]);
            for (size_t taken = 1; k < parts.size() && (taken < 2 || part.size() < kPartSize); ++taken, ++k)
                part.insert(part.end(), parts[k].begin(), parts[k].end());
            joined.push_back(std::move(part));
        }
        parts.swap(joined);
    }
    if (parts.empty())
        return {};
    for (size_t k = 1; k < parts.size(); ++k)
        parts[0].insert(parts[0].end(), parts[k].begin(), parts[k].end());
    return std::move(parts[0]);
}

std::vector<uint32_t> hullOfParts(std::span<const Point3> points, std::vector<std::vector<uint32_t>> parts,
                                  const HullStep& step, uint32_t layer, const std::function<void()>& check) {
    PartsCheck looks(check);
    std::vector<uint32_t> kept = keptByParts(points, std::move(parts), step, looks);
    std::vector<uint32_t> found;
    looks.run([&] { found = step.extremePoints(points, kept, layer); });
    looks.rethrowIfStopped();
    return found;
}

// Runs of consecutive points of an ordered subset, about kPartSize each.
std::vector<std::vector<uint32_t>> runsOf(std::span<const uint32_t> subset) {
    std::vector<std::vector<uint32_t>> parts;
    size_t count = std::max<size_t>(1, subset.size() / kPartSize);
    for (size_t k = 0; k < count; ++k) {
        size_t from = subset.size() * k / count, to = subset.size() * (k + 1) / count;
        parts.emplace_back(subset.begin() + static_cast<std::ptrdiff_t>(from),
                           subset.begin() + static_cast<std::ptrdiff_t>(to));
    }
    return parts;
}

}  // namespace

std::vector<uint32_t> layerExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                         const HullStep& step, uint32_t layer, const std::function<void()>& check) {
    if (subset.size() < 2 * kPartSize)
        return step.extremePoints(points, subset, layer);
    return hullOfParts(points, compactParts(points, subset), step, layer, check);
}

std::vector<uint32_t> orderedLayerExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                                const HullStep& step, uint32_t layer,
                                                const std::function<void()>& check) {
    if (subset.size() < 2 * kPartSize)
        return step.extremePoints(points, subset, layer);
    return hullOfParts(points, runsOf(subset), step, layer, check);
}

std::vector<uint32_t> orderedPartCorners(std::span<const Point3> points, std::span<const uint32_t> subset,
                                         const HullStep& step, const std::function<void()>& check) {
    if (subset.empty())
        return {};
    PartsCheck looks(check);
    if (subset.size() < 2 * kPartSize) {
        std::vector<uint32_t> kept;
        looks.run([&] { kept = step.partCandidates(points, subset); });
        looks.rethrowIfStopped();
        return kept;
    }
    return keptByParts(points, runsOf(subset), step, looks);
}

}  // namespace hullpeel
