#include "neighbours/block_partition.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <mutex>

#include "threads/pool_use.h"

namespace hullpeel {

namespace {

double coordinate(const Point3& p, int axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

// The mean spacing of `count` points spread over boxes of these
// half-widths: the side of the cube (square, segment) each would have to
// itself, over the axes the box is not flat in. Logarithms of half-widths
// keep huge and tiny boxes finite; it only sizes the margins, so its
// rounding decides nothing.
double spacingOf(const std::array<double, 3>& halves, size_t count) {
    double logVolume = 0;
    int dims = 0;
    for (double half : halves) {
        if (half > 0) {
            logVolume += std::log(half) + std::log(2.0);
            ++dims;
        }
    }
    if (dims == 0 || count == 0)
        return 0;
    return std::exp((logVolume - std::log(double(count))) / dims);
}

// A box's half-width beyond this many times what the middle three
// quarters of a sample span is a few far points' (a uniform or Gaussian
// node stays below it): then the sample's span, stretched to the whole,
// stands for the width. One point at 1e100 otherwise made every node on
// its way down cut the same axis, a block a thin slab with a wide margin.
constexpr double kFarStretch = 16;
constexpr size_t kWidthSamples = 64;

// The half-widths that choose the cut and size the spacing: the box's,
// unless a few far points stretch it (kFarStretch).
std::array<double, 3> halfWidthsOf(std::span<const Point3> points, std::span<const uint32_t> node, const Box& box) {
    std::array<double, 3> halves;
    for (int a = 0; a < 3; ++a)
        halves[a] = box.hi[a] / 2 - box.lo[a] / 2;
    size_t taken = std::min(node.size(), kWidthSamples);
    if (taken < 8)
        return halves;
    std::array<std::array<double, kWidthSamples>, 3> sample;
    for (size_t k = 0; k < taken; ++k) {
        const Point3& p = points[node[k * node.size() / taken]];
        for (int a = 0; a < 3; ++a)
            sample[a][k] = coordinate(p, a);
    }
    for (int a = 0; a < 3; ++a) {
        std::sort(sample[a].begin(), sample[a].begin() + static_cast<std::ptrdiff_t>(taken));
        double low = sample[a][taken / 8], high = sample[a][taken - 1 - taken / 8];
        double middle = (high / 2 - low / 2) * 4 / 3;  // three quarters of the points, stretched to all
        if (middle > 0 && halves[a] > kFarStretch * middle)
            halves[a] = middle;
    }
    return halves;
}

struct Builder {
    std::span<const Point3> points;
    BlockPartition& out;
    size_t leafSize;
    std::mutex mutex;

    int32_t add(const KdNode& node) {
        std::lock_guard lock(mutex);
        out.nodes.push_back(node);
        return static_cast<int32_t>(out.nodes.size() - 1);
    }

    int32_t build(uint32_t from, uint32_t to) {
        KdNode node;
        node.from = from;
        node.to = to;
        constexpr double inf = std::numeric_limits<double>::infinity();
        node.box = {{inf, inf, inf}, {-inf, -inf, -inf}};
        for (uint32_t k = from; k < to; ++k) {
            const Point3& p = points[out.order[k]];
            for (int a = 0; a < 3; ++a) {
                node.box.lo[a] = std::min(node.box.lo[a], coordinate(p, a));
                node.box.hi[a] = std::max(node.box.hi[a], coordinate(p, a));
            }
        }
        const std::array<double, 3> halves =
            halfWidthsOf(points, std::span<const uint32_t>(out.order).subspan(from, to - from), node.box);
        node.spacing = spacingOf(halves, to - from);
        int32_t id = add(node);
        if (to - from <= leafSize)
            return id;
        int axis = 0;
        double widest = -1;
        for (int a = 0; a < 3; ++a) {
            if (halves[a] > widest) {
                widest = halves[a];
                axis = a;
            }
        }
        // Equal counts, whatever the ties: points equal to the cut value may
        // land on either side (any partition is correct, see adjacency.cpp).
        uint32_t middle = from + (to - from) / 2;
        auto begin = out.order.begin();
        std::nth_element(begin + from, begin + middle, begin + to, [&](uint32_t i, uint32_t j) {
            return coordinate(points[i], axis) < coordinate(points[j], axis);
        });
        int32_t left = -1, right = -1;
        if (to - from > 100000)
            invokeOnPool([&] { left = build(from, middle); }, [&] { right = build(middle, to); });
        else {
            left = build(from, middle);
            right = build(middle, to);
        }
        std::lock_guard lock(mutex);
        out.nodes[static_cast<size_t>(id)].left = left;
        out.nodes[static_cast<size_t>(id)].right = right;
        return id;
    }

    void collectBlocks(int32_t id, size_t depthLeft) {
        const KdNode& node = out.nodes[static_cast<size_t>(id)];
        if (depthLeft == 0 || node.left < 0) {
            out.blocks.push_back(static_cast<uint32_t>(id));
            return;
        }
        collectBlocks(node.left, depthLeft - 1);
        collectBlocks(node.right, depthLeft - 1);
    }
};

}  // namespace

BlockPartition blockPartition(std::span<const Point3> points, size_t blockCount, size_t leafSize) {
    BlockPartition out;
    out.order.resize(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out.order[i] = static_cast<uint32_t>(i);
    out.nodes.reserve(4 * (points.size() / std::max<size_t>(leafSize, 1) + 1));
    Builder builder{points, out, std::max<size_t>(leafSize, 1), {}};
    builder.build(0, static_cast<uint32_t>(points.size()));
    size_t depth = 0;
    while ((size_t{1} << depth) < blockCount)
        ++depth;
    builder.collectBlocks(0, depth);
    return out;
}

}  // namespace hullpeel
