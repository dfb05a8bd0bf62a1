#include "neighbours/nearest_tree.h"

#include <algorithm>

#include "threads/pool_use.h"

namespace hullpeel {

namespace {

double coordinate(const TreePoint& p, size_t axis) { return axis == 0 ? p.x : axis == 1 ? p.y : p.z; }

struct Builder {
    NearestTree& tree;
    size_t leafPoints;

    // `room` is a box around the node's points (its parent's, cut): it
    // chooses the axis, so that no node scans its points before cutting.
    // The boxes kept are the points' own, joined from the leaves up. The
    // block partition's tree, whose nodes measure their points first,
    // took 0.21 s at 10^6 points on two threads.
    void build(size_t id, uint32_t from, uint32_t to, Box room) {
        NearestTree::Node& node = tree.nodes[id];
        node.from = from;
        node.to = to;
        if (to - from <= leafPoints) {
            const TreePoint& first = tree.points[from];
            Box box{{first.x, first.y, first.z}, {first.x, first.y, first.z}};
            for (uint32_t k = from; k < to; ++k) {
                const TreePoint& p = tree.points[k];
                box.lo = {std::min(box.lo[0], p.x), std::min(box.lo[1], p.y), std::min(box.lo[2], p.z)};
                box.hi = {std::max(box.hi[0], p.x), std::max(box.hi[1], p.y), std::max(box.hi[2], p.z)};
            }
            node.box = box;
            return;
        }
        node.leaf = false;
        size_t axis = 0;
        for (size_t a = 1; a < 3; ++a)
            if (room.hi[a] - room.lo[a] > room.hi[axis] - room.lo[axis])
                axis = a;
        uint32_t middle = from + (to - from) / 2;
        auto begin = tree.points.begin();
        std::nth_element(begin + from, begin + middle, begin + to, [axis](const TreePoint& a, const TreePoint& b) {
            return coordinate(a, axis) < coordinate(b, axis);
        });
        double cut = coordinate(tree.points[middle], axis);
        Box lower = room, upper = room;
        lower.hi[axis] = cut;
        upper.lo[axis] = cut;
        if (to - from > 65536)
            invokeOnPool([&] { build(2 * id + 1, from, middle, lower); },
                         [&] { build(2 * id + 2, middle, to, upper); });
        else {
            build(2 * id + 1, from, middle, lower);
            build(2 * id + 2, middle, to, upper);
        }
        const Box& l = tree.nodes[2 * id + 1].box;
        const Box& r = tree.nodes[2 * id + 2].box;
        for (size_t a = 0; a < 3; ++a) {
            tree.nodes[id].box.lo[a] = std::min(l.lo[a], r.lo[a]);
            tree.nodes[id].box.hi[a] = std::max(l.hi[a], r.hi[a]);
        }
    }
};

}  // namespace

NearestTree nearestTree(std::span<const Point3> points, size_t leafPoints) {
    NearestTree tree;
    leafPoints = std::max<size_t>(leafPoints, 1);
    tree.points.resize(points.size());
    forOnPool(size_t{0}, points.size(), [&](size_t i) {
        const Point3& p = points[i];
        tree.points[i] = {p.x, p.y, p.z, static_cast<uint32_t>(i)};
    });
    if (points.empty())
        return tree;
    // The halves differ by one point at most, so every leaf is at most
    // this deep.
    size_t depth = 0;
    while ((points.size() >> depth) > leafPoints)
        ++depth;
    tree.nodes.resize((size_t{2} << (depth + 1)) - 1);
    Box room{{points[0].x, points[0].y, points[0].z}, {points[0].x, points[0].y, points[0].z}};
    for (const Point3& p : points)
        for (size_t a = 0; a < 3; ++a) {
            double c = a == 0 ? p.x : a == 1 ? p.y : p.z;
            room.lo[a] = std::min(room.lo[a], c);
            room.hi[a] = std::max(room.hi[a], c);
        }
    Builder{tree, leafPoints}.build(0, 0, static_cast<uint32_t>(points.size()), room);
    return tree;
}

}  // namespace hullpeel
