// A kd-tree for the nearest points of every point (nearest_neighbours.h):
// median cuts down to small leaves, the points held in the tree's order
// so that a leaf is one run of memory.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"
#include "neighbours/block_partition.h"

namespace hullpeel {

struct TreePoint {
    double x, y, z;
    uint32_t index;  // into the points the tree was built from
};

struct NearestTree {
    // Node k's children are 2k + 1 and 2k + 2; a leaf's points, from `from`
    // to `to`, are split no further.
    struct Node {
        Box box;  // of the node's points
        uint32_t from = 0, to = 0;
        bool leaf = true;
    };
    std::vector<Node> nodes;
    std::vector<TreePoint> points;
};

// Leaves of at most `leafPoints` points (at least 1).
NearestTree nearestTree(std::span<const Point3> points, size_t leafPoints);

}  // namespace hullpeel
