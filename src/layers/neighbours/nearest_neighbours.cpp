// The nearest points as neighbours.
//
// Why that is enough: the peeling (candidate_peel.cpp) needs only that a
// point whose neighbours are all left over is not extreme among the points
// left. A point p whose neighbours include four points whose closed
// tetrahedron holds p (decided by exact orientation tests,
// witness_certificates.h) has that, whichever points the rest of its
// neighbours are. Each point's nearest points are searched for such four;
// where its kNearest nearest have none, its kWide nearest are searched and
// the four found join its neighbours. A point still without them (near
// the hull of the set, in the sparse tails of a Gaussian) is listed in
// `onBlockHulls`, a candidate throughout, as a point on its block's hull
// is in the triangulation's graph. The lists are made symmetric (q among
// p's puts p among q's), so that a point becomes a candidate as soon as one
// of its neighbours is peeled. The distances are in double arithmetic: they
// only choose which points are tried, the orientation tests decide.
#include "neighbours/nearest_neighbours.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <bit>
#include <vector>

#include "base/release_memory.h"
#include "neighbours/nearest_found.h"
#include "neighbours/nearest_grid.h"
#include "neighbours/nearest_tree.h"
#include "neighbours/witness_certificates.h"
#include "threads/own_threads.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

constexpr size_t kNearest = 16;
constexpr size_t kWide = kMostNearest;
// Each point keeps its kNearest nearest and, found among the kWide, four more.
constexpr size_t kStride = kNearest + 4;
// Beyond this share of points without four around them the triangulation
// is built instead.
constexpr size_t kMostUnheldShare = 16;  // one point in 16
// Leaves of 12, 16, 24, 32 and 64 points: the graph of 10^6 cube points on
// two threads took 1.57, 1.57, 1.46, 1.33 and 1.43 s (one run each, load 7).
constexpr size_t kLeafPoints = 32;
// The lists before they are made symmetric take 80 bytes a point beside
// the symmetric ones, a triangulation's blocks fewer at a time: at 10^7
// cube points the run peaked at 2182 MiB against 1727 MiB triangulated
// (223 and 177 bytes a point). The largest sets, near the memory of the
// machine, are triangulated.
constexpr size_t kMostPoints = size_t{1} << 24;
constexpr size_t kQueryBatch = 4096;

double boxDistance(const Box& box, const Point3& q) {
    const std::array<double, 3> c{q.x, q.y, q.z};
    double sum = 0;
    for (size_t a = 0; a < 3; ++a) {
        double out = std::max({box.lo[a] - c[a], c[a] - box.hi[a], 0.0});
        sum += out * out;
    }
    return sum;
}

// The `found.most` nearest points to point `self` other than itself.
void searchNearest(const NearestTree& tree, std::span<const Point3> points, uint32_t self, Nearest& found) {
    const Point3& q = points[self];
    std::array<std::pair<uint32_t, double>, 128> stack;
    size_t depth = 0;
    stack[depth++] = {0, 0.0};
    while (depth > 0) {
        auto [id, reach] = stack[--depth];
        if (found.full() && !(reach < found.worst()))
            continue;
        const NearestTree::Node& node = tree.nodes[id];
        if (node.leaf) {
            for (uint32_t k = node.from; k < node.to; ++k) {
                const TreePoint& p = tree.points[k];
                if (p.index == self)
                    continue;
                double dx = p.x - q.x, dy = p.y - q.y, dz = p.z - q.z;
                found.offer(dx * dx + dy * dy + dz * dz, p.index);
            }
            continue;
        }
        uint32_t left = 2 * id + 1, right = left + 1;
        double leftReach = boxDistance(tree.nodes[left].box, q);
        double rightReach = boxDistance(tree.nodes[right].box, q);
        // The nearer child on top, searched first.
        if (leftReach < rightReach) {
            stack[depth++] = {right, rightReach};
            stack[depth++] = {left, leftReach};
        } else {
            stack[depth++] = {left, leftReach};
            stack[depth++] = {right, rightReach};
        }
    }
}

// Point i's neighbours before they are made symmetric: its nearest and,
// when those hold no tetrahedron around it, four of its wider nearest.
// False when neither does; else `held` says where in `out` the four are.
template <class Search>
bool nearestOf(const Search& search, std::span<const Point3> points, uint32_t i, Nearest& found,
               std::span<uint32_t> out, uint32_t& count, std::array<uint8_t, 4>& held) {
    found.size = 0;
    found.most = std::min(kNearest, points.size() - 1);
    search(i, found);
    std::copy(found.id.begin(), found.id.begin() + static_cast<std::ptrdiff_t>(found.size), out.begin());
    count = static_cast<uint32_t>(found.size);
    std::array<uint32_t, 4> w;
    bool near = tetrahedronAround(points, i, {found.id.data(), found.size}, w, true);
    if (!near) {
        if (points.size() - 1 <= kNearest)
            return false;
        found.size = 0;
        found.most = std::min(kWide, points.size() - 1);
        search(i, found);
        if (!tetrahedronAround(points, i, {found.id.data(), found.size}, w, true))
            return false;
    }
    for (size_t a = 0; a < 4; ++a) {
        size_t at = static_cast<size_t>(std::find(out.begin(), out.begin() + count, w[a]) - out.begin());
        if (at == count)
            out[count++] = w[a];
        held[a] = static_cast<uint8_t>(at);
    }
    return true;
}

// A set most of whose points have no four around them (a thin shell)
// shows it in a sample: at 10^6 points of a sphere's shell the whole
// search before the triangulation took 1.0 s on two threads.
constexpr size_t kSampleFrom = size_t{1} << 16;
constexpr size_t kSampleStride = 64;

template <class Search>
bool mostHeld(const Search& search, std::span<const Point3> points) {
    std::atomic<size_t> unheld{0};
    const size_t samples = points.size() / kSampleStride;
    forOnPool(tbb::blocked_range<size_t>(0, samples, 256), [&](const tbb::blocked_range<size_t>& r) {
        Nearest found;
        std::array<uint32_t, kStride> out;
        std::array<uint8_t, 4> held;
        size_t here = 0;
        for (size_t k = r.begin(); k < r.end(); ++k) {
            uint32_t count = 0;
            if (!nearestOf(search, points, static_cast<uint32_t>(k * kSampleStride), found, out, count, held))
                ++here;
        }
        unheld += here;
    });
    return unheld * kMostUnheldShare <= samples;
}

}  // namespace

std::optional<Adjacency> nearestAdjacency(std::span<const Point3> points, bool keepAll,
                                          const std::function<void()>& tick) {
    const size_t n = points.size();
    if (n < 5 || n > kMostPoints)
        return std::nullopt;
    // The grid where the points are spread evenly enough.
    std::optional<NearestGrid> grid = nearestGrid(points, {});
    NearestTree tree;
    if (!grid)
        tree = nearestTree(points, kLeafPoints);
    auto search = [&](uint32_t i, Nearest& found) {
        if (grid)
            searchGrid(*grid, points[i], i, found);
        else
            searchNearest(tree, points, i, found);
    };
    tick();
    if (!keepAll && n >= kSampleFrom && !mostHeld(search, points))
        return std::nullopt;
    PageVector<uint32_t> near(n * kStride);
    // Zero as the system's fresh pages are, not set on one thread first.
    PageVector<uint32_t> count(n);
    PageVector<uint8_t> unheld(n);
    std::vector<std::array<uint8_t, 4>> held(n, kNotHeld);
    std::atomic<size_t> nextBatch{0}, unheldCount{0};
    const size_t batches = (n + kQueryBatch - 1) / kQueryBatch;
    const size_t mostUnheld = keepAll ? n : n / kMostUnheldShare;
    unsigned threads = n < kPoolFrom ? 1 : poolConcurrency();
    runOnOwnThreads(
        static_cast<unsigned>(std::min<size_t>(threads, batches)),
        [&](const std::atomic<bool>& stop) {
            Nearest found;
            for (size_t b; (b = nextBatch.fetch_add(1)) < batches;) {
                if (stop || unheldCount > mostUnheld)
                    return;
                size_t here = 0;
                for (size_t i = b * kQueryBatch; i < std::min(n, (b + 1) * kQueryBatch); ++i) {
                    std::span<uint32_t> out(near.data() + i * kStride, kStride);
                    if (!nearestOf(search, points, static_cast<uint32_t>(i), found, out, count[i], held[i])) {
                        unheld[i] = 1;
                        ++here;
                    }
                }
                unheldCount += here;
            }
        },
        tick);
    if (unheldCount > mostUnheld)
        return std::nullopt;
    tree = {};
    grid.reset();
    // Symmetric: p joins q's list where q is among p's nearest and p not
    // among q's, after q's own, which stay nearest first (the
    // certificates try the first ones). Sorting and deduplicating the
    // lists and their reverse whole took 0.40 s at 10^6 cube points on two
    // threads.
    auto listOf = [&](size_t i) { return std::span<const uint32_t>(near.data() + i * kStride, count[i]); };
    // Every entry compared, without a branch an entry, which the compiler
    // turns into vector compares: at 10^6 cube points on seven threads
    // this pass took 0.064 and 0.073 s against 0.080 s with std::find
    // (load 7).
    auto lists = [&](uint32_t q, uint32_t p) {
        std::span<const uint32_t> back = listOf(q);
        uint32_t any = 0;
        for (uint32_t v : back)
            any |= uint32_t{v == p};
        return any != 0;
    };
    // Which of each list's points miss it in theirs, one bit each, so that
    // the second pass looks in no other list.
    static_assert(kStride <= 32);
    PageVector<uint32_t> joining(n), missing(n);
    forOnPool(size_t{0}, n, [&](size_t i) {
        std::span<const uint32_t> own = listOf(i);
        for (size_t k = 0; k < own.size(); ++k)
            if (!lists(own[k], static_cast<uint32_t>(i))) {
                missing[i] |= uint32_t{1} << k;
                std::atomic_ref<uint32_t>(joining[own[k]]).fetch_add(1, std::memory_order_relaxed);
            }
    });
    tick();
    Adjacency adjacency;
    adjacency.offsets.resize(n + 1);
    uint64_t total = 0;
    for (size_t i = 0; i < n; ++i) {
        adjacency.offsets[i] = static_cast<uint32_t>(total);
        total += count[i] + joining[i];
        // The lists are numbered in 32 bits; the triangulation's are shorter.
        if (total > UINT32_MAX)
            return std::nullopt;
    }
    adjacency.offsets[n] = static_cast<uint32_t>(total);
    adjacency.neighbours.resize(total);
    PageVector<uint32_t>& fill = joining;
    forOnPool(size_t{0}, n, [&](size_t i) {
        std::span<const uint32_t> own = listOf(i);
        std::copy(own.begin(), own.end(), adjacency.neighbours.data() + adjacency.offsets[i]);
        fill[i] = adjacency.offsets[i] + count[i];
    });
    forOnPool(size_t{0}, n, [&](size_t i) {
        std::span<const uint32_t> own = listOf(i);
        for (uint32_t bits = missing[i]; bits != 0; bits &= bits - 1) {
            uint32_t q = own[static_cast<size_t>(std::countr_zero(bits))];
            adjacency.neighbours[std::atomic_ref<uint32_t>(fill[q]).fetch_add(1, std::memory_order_relaxed)] =
                static_cast<uint32_t>(i);
        }
    });
    releaseMemory(near);
    releaseMemory(missing);
    // The joined ones in index order, so that a run peels the same way each time.
    forOnPool(size_t{0}, n, [&](size_t i) {
        std::sort(adjacency.neighbours.data() + adjacency.offsets[i] + count[i],
                  adjacency.neighbours.data() + adjacency.offsets[i + 1]);
    });
    for (size_t i = 0; i < n; ++i)
        if (unheld[i])
            adjacency.onBlockHulls.push_back(static_cast<uint32_t>(i));
    adjacency.heldBy = std::move(held);
    adjacency.blocks = 1;
    return adjacency;
}

}  // namespace hullpeel
