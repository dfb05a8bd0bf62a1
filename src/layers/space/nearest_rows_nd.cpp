/*
 * Finds, for each row of a row-major table, the other rows closest to it, by squared distance on
 * axes scaled by powers of two rather than on the rows' own values. One tree is built first and
 * then only read, so slices of queries can share it. Queries and candidates are handled as
 * positions in the tree's order, and rowAt turns them back into row numbers when results are
 * written. Each slice has its own result list and stack.
 */
#include "space/nearest_rows_nd.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <numeric>
#include <utility>

#include "base/fixed_dimension.h"
#include "threads/slices_on_pool.h"

namespace hullpeel {

namespace {

// Leaves of 32 rows rather than 8: 4-d, 10^5 rows, 24 nearest, one
// thread, 0.45 s against 0.65 s.
constexpr size_t kLeafRows = 32;
// Capacity of the arrays in Nearest; nearestRowsNd cuts perRow to it, so offer never writes past
// their end.
constexpr size_t kMostNearest = 64;

struct Node {
    uint32_t from = 0, to = 0;  // positions in the tree's order
    uint32_t low = 0, high = 0;  // children; 0 for a leaf (the root is no one's child)
    // Set only when a node is split: low's rows are at most cut on this axis and high's at least
    // cut, so ties may lie on either side. They choose which child is searched first; pruning uses
    // the boxes.
    uint32_t axis = 0;
    double cut = 0;
};

// The rows in the tree's order, each axis moved near [-1, 1].
struct Tree {
    size_t d = 0;
    std::vector<double> at;        // d values a position
    std::vector<uint32_t> rowAt;   // the row at a position
    std::vector<Node> nodes;
    std::vector<double> boxes;     // a node's lowest d values, then its highest

    const double* point(uint32_t position) const { return at.data() + size_t{position} * d; }
};

std::vector<double> nearUnit(std::span<const double> rows, size_t d) {
    const size_t n = rows.size() / d;
    std::vector<double> scaled(rows.size());
    for (size_t a = 0; a < d; ++a) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (size_t i = 0; i < n; ++i) {
            low = std::min(low, rows[i * d + a]);
            high = std::max(high, rows[i * d + a]);
        }
        // Halved before subtracting, so that ends near opposite limits of the doubles do not
        // overflow.
        const double half = high / 2 - low / 2;
        // The exponent puts half in [0.5, 1) after scaling: an axis from 2 to 10 has half 4, e 3
        // and centre 0.75, and its ends become -0.5 and 0.5. A flat axis keeps e 0, since it has
        // no spread to scale.
        const int e = half > 0 ? std::ilogb(half) + 1 : 0;
        const double centre = std::ldexp(high, -e) / 2 + std::ldexp(low, -e) / 2;
        for (size_t i = 0; i < n; ++i)
            scaled[i * d + a] = std::ldexp(rows[i * d + a], -e) - centre;
    }
    return scaled;
}

Tree treeOf(std::span<const double> rows, size_t d) {
    Tree tree;
    tree.d = d;
    const std::vector<double> scaled = nearUnit(rows, d);
    const uint32_t n = static_cast<uint32_t>(rows.size() / d);
    std::vector<uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    tree.nodes.push_back({0, n, 0, 0, 0, 0});
    // Nodes split in the order they were made: a node's children come after it.
    for (size_t k = 0; k < tree.nodes.size(); ++k) {
        // A copy, because the push_backs below may move the vector's storage.
        const Node node = tree.nodes[k];
        if (node.to - node.from <= kLeafRows)
            continue;
        uint32_t widest = 0;
        // Below any spread, so an axis is chosen even when all the rows are equal.
        double most = -1;
        for (uint32_t a = 0; a < d; ++a) {
            double low = std::numeric_limits<double>::infinity(), high = -low;
            for (uint32_t j = node.from; j < node.to; ++j) {
                low = std::min(low, scaled[size_t{order[j]} * d + a]);
                high = std::max(high, scaled[size_t{order[j]} * d + a]);
            }
            if (high - low > most) {
                most = high - low;
                widest = a;
            }
        }
        // Halved by count, not by value: both sides are non-empty even among duplicates, so
        // splitting ends. 100 rows give 50 and 50, then four leaves of 25.
        const uint32_t middle = node.from + (node.to - node.from) / 2;
        auto value = [&](uint32_t r) { return scaled[size_t{r} * d + widest]; };
        std::nth_element(order.begin() + node.from, order.begin() + middle, order.begin() + node.to,
                         [&](uint32_t a, uint32_t b) { return value(a) < value(b); });
        const uint32_t low = static_cast<uint32_t>(tree.nodes.size());
        tree.nodes[k].axis = widest;
        tree.nodes[k].cut = value(order[middle]);
        tree.nodes[k].low = low;
        tree.nodes[k].high = low + 1;
        tree.nodes.push_back({node.from, middle, 0, 0, 0, 0});
        tree.nodes.push_back({middle, node.to, 0, 0, 0, 0});
    }
    // Sized once the node count is final. Later splits only reorder rows within a node's range, so
    // each range still holds the same rows, and its box fits them tightly.
    tree.boxes.resize(tree.nodes.size() * 2 * d);
    for (size_t k = 0; k < tree.nodes.size(); ++k)
        for (uint32_t a = 0; a < d; ++a) {
            double low = std::numeric_limits<double>::infinity(), high = -low;
            for (uint32_t j = tree.nodes[k].from; j < tree.nodes[k].to; ++j) {
                low = std::min(low, scaled[size_t{order[j]} * d + a]);
                high = std::max(high, scaled[size_t{order[j]} * d + a]);
            }
            tree.boxes[k * 2 * d + a] = low;
            tree.boxes[k * 2 * d + d + a] = high;
        }
    // Points are copied in tree order, so a leaf's scan reads contiguous memory.
    tree.at.resize(rows.size());
    for (uint32_t j = 0; j < n; ++j)
        std::copy_n(scaled.begin() + static_cast<std::ptrdiff_t>(size_t{order[j]} * d), d,
                    tree.at.begin() + static_cast<std::ptrdiff_t>(size_t{j} * d));
    tree.rowAt = std::move(order);
    return tree;
}

// The nearest positions found so far, nearest first.
struct Nearest {
    std::array<double, kMostNearest> distance;
    std::array<uint32_t, kMostNearest> position;
    size_t count = 0, wanted = 0;

    // Infinite until the list is full, so nothing is pruned too early. Needs wanted above 0, or
    // count - 1 would wrap.
    double worst() const {
        return count < wanted ? std::numeric_limits<double>::infinity() : distance[count - 1];
    }
    void offer(double d, uint32_t p) {
        if (count == wanted && !(d < distance[count - 1]))
            return;
        // Insertion from the end; a full list loses its last entry. With 1, 4, 9 kept and 3
        // wanted, offering 2 moves 4 over 9 and leaves 1, 2, 4.
        size_t k = count < wanted ? count++ : count - 1;
        for (; k > 0 && distance[k - 1] > d; --k) {
            distance[k] = distance[k - 1];
            position[k] = position[k - 1];
        }
        distance[k] = d;
        position[k] = p;
    }
};

// The dimension as a constant, so that the loops over the axes unroll.
template <size_t D>
double gapTo(const Tree& tree, uint32_t k, const double* q) {
    const double* low = tree.boxes.data() + size_t{k} * 2 * D;
    const double* high = low + D;
    double gap = 0;
    for (size_t a = 0; a < D; ++a) {
        // Zero when q lies within the box on this axis; for a box from 0 to 1 and q at 1.5 it is
        // 0.5, adding 0.25. The sum is a lower bound on the squared distance to any row inside.
        const double out = std::max(0.0, std::max(low[a] - q[a], q[a] - high[a]));
        gap += out * out;
    }
    return gap;
}

template <size_t D>
void search(const Tree& tree, uint32_t self, Nearest& found, std::vector<std::pair<uint32_t, double>>& stack) {
    const double* q = tree.point(self);
    stack.clear();
    stack.emplace_back(0u, 0.0);
    while (!stack.empty()) {
        auto [k, gap] = stack.back();
        stack.pop_back();
        // Tested again on leaving the stack, since the worst kept distance may have shrunk after
        // the push.
        if (gap >= found.worst())
            continue;
        const Node& node = tree.nodes[k];
        if (node.low == 0) {
            // Only rows nearer than the farthest kept are offered (most
            // are not): the bound in a register, not read back each row.
            double bound = found.worst();
            for (uint32_t j = node.from; j < node.to; ++j) {
                const double* p = tree.point(j);
                double distance = 0;
                for (size_t a = 0; a < D; ++a)
                    distance += (p[a] - q[a]) * (p[a] - q[a]);
                // Excludes the query by position, not by distance, so duplicates of it still count
                // as neighbours at 0.
                if (distance < bound && j != self) {
                    found.offer(distance, j);
                    bound = found.worst();
                }
            }
            continue;
        }
        const bool lowFirst = q[node.axis] < node.cut;
        const uint32_t nearSide = lowFirst ? node.low : node.high, farSide = lowFirst ? node.high : node.low;
        // The far side first on the stack, so that the near one is searched first.
        const double farGap = gapTo<D>(tree, farSide, q);
        if (farGap < found.worst())
            stack.emplace_back(farSide, farGap);
        // The parent's gap still bounds the child from below, as its box lies inside the parent's;
        // this spares a gapTo.
        stack.emplace_back(nearSide, gap);
    }
}

template <size_t D>
void findNearest(const Tree& tree, NearestRowsNd& nearest, size_t from, size_t to) {
    Nearest found;
    found.wanted = nearest.perRow;
    std::vector<std::pair<uint32_t, double>> stack;
    for (size_t j = from; j < to; ++j) {
        found.count = 0;
        search<D>(tree, static_cast<uint32_t>(j), found, stack);
        // Each position maps to a different row, so slices write to separate entries. Those past
        // found.count keep kNoRow.
        uint32_t* out = nearest.near.data() + size_t{tree.rowAt[j]} * nearest.perRow;
        for (size_t m = 0; m < found.count; ++m)
            out[m] = tree.rowAt[found.position[m]];
    }
}

void findNearestIn(size_t d, const Tree& tree, NearestRowsNd& nearest, size_t from, size_t to) {
    withFixedDimension<4>(d, [&](auto D) { findNearest<D()>(tree, nearest, from, to); });
}

}  // namespace

NearestRowsNd nearestRowsNd(std::span<const double> rows, size_t dimension, size_t perRow,
                            const std::function<void()>& check) {
    NearestRowsNd nearest;
    nearest.perRow = std::min(perRow, kMostNearest);
    perRow = nearest.perRow;
    const size_t n = rows.size() / dimension;
    // Filled before the early return, so unsupported dimensions give a full-sized table of kNoRow.
    // With 10 rows and perRow 24, each row gets 9 neighbours and 15 kNoRow.
    nearest.near.assign(n * perRow, NearestRowsNd::kNoRow);
    if (n < 2 || perRow == 0 || dimension < 4 || dimension > 8)
        return nearest;
    const Tree tree = treeOf(rows, dimension);
    auto findFor = [&](size_t from, size_t to) { findNearestIn(dimension, tree, nearest, from, to); };
    // In slices of about 0.1 s on one thread (4-d), `check` between them.
    forSlicesOnPool(n, size_t{1} << 15, check, findFor);
    return nearest;
}

}  // namespace hullpeel
