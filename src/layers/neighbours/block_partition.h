// Median cuts of a point set: a kd-tree whose nodes hold equal counts of
// points, cut down to small leaves. The nodes at one depth are the blocks
// of the triangulation in blocks (adjacency.cpp); the leaves answer which
// points lie in a box, for the blocks' margins.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

struct Box {
    std::array<double, 3> lo;
    std::array<double, 3> hi;
};

struct KdNode {
    Box box;           // of the node's own points
    uint32_t from = 0;  // the node's points: order[from, to)
    uint32_t to = 0;
    int32_t left = -1;  // children, -1 in a leaf
    int32_t right = -1;
    double spacing = 0;  // the mean distance between the node's points, from its box
};

struct BlockPartition {
    std::vector<uint32_t> order;  // every point once, each node's points consecutive
    std::vector<KdNode> nodes;    // nodes[0] is the root
    std::vector<uint32_t> blocks;  // the nodes that are blocks, in the order of `order`
};

// About `blockCount` blocks (a power of two; fewer when the set is too
// small to cut) of equal count, cut on to leaves of at most `leafSize`.
BlockPartition blockPartition(std::span<const Point3> points, size_t blockCount, size_t leafSize);

// Calls f(point, leaf node) for every point in the closed box `query`.
template <class F>
void forPointsIn(const BlockPartition& partition, std::span<const Point3> points, const Box& query, F&& f,
                 int32_t node = 0) {
    const KdNode& n = partition.nodes[static_cast<size_t>(node)];
    for (size_t a = 0; a < 3; ++a)
        if (n.box.hi[a] < query.lo[a] || n.box.lo[a] > query.hi[a])
            return;
    if (n.left < 0) {
        for (uint32_t k = n.from; k < n.to; ++k) {
            uint32_t i = partition.order[k];
            const Point3& p = points[i];
            if (p.x >= query.lo[0] && p.x <= query.hi[0] && p.y >= query.lo[1] && p.y <= query.hi[1] &&
                p.z >= query.lo[2] && p.z <= query.hi[2])
                f(i, node);
        }
        return;
    }
    forPointsIn(partition, points, query, f, n.left);
    forPointsIn(partition, points, query, f, n.right);
}

}  // namespace hullpeel
