#include "plane_reference.h"

#include <algorithm>
#include <limits>
#include <map>
#include <utility>

#include "exact_orientation.h"

namespace layers_check {

namespace {

constexpr uint32_t kNone = std::numeric_limits<uint32_t>::max();

// Each value once (adding 0.0 turns -0.0 into 0.0), and the value of every
// input point.
struct Merged {
    std::vector<PlanePoint> values;
    std::vector<uint32_t> valueOf;
};

Merged merged(std::span<const PlanePoint> points) {
    std::map<std::pair<double, double>, uint32_t> index;
    Merged out;
    for (const PlanePoint& p : points) {
        auto key = std::make_pair(p.x + 0.0, p.y + 0.0);
        auto [it, added] = index.emplace(key, static_cast<uint32_t>(out.values.size()));
        if (added)
            out.values.push_back({key.first, key.second});
        out.valueOf.push_back(it->second);
    }
    return out;
}

// Whether r - p points the same way as q - p, for r on the line through p
// and q: exact comparisons only.
bool sameWay(const PlanePoint& p, const PlanePoint& q, const PlanePoint& r) {
    if (q.x != p.x)
        return (q.x > p.x) == (r.x > p.x) && r.x != p.x;
    return (q.y > p.y) == (r.y > p.y) && r.y != p.y;
}

// p is extreme in `set` (p among them) exactly when the vectors r - p of
// the others lie in an open half-plane, that is when one of them, q - p,
// has every other one strictly to its left or along it: then the line
// through p turned a little clockwise from q leaves them all on one side.
// With p inside the hull, or inside a segment between two others, no such
// q exists.
bool extremeIn(const std::vector<PlanePoint>& set, size_t p) {
    if (set.size() <= 2)
        return true;
    for (size_t q = 0; q < set.size(); ++q) {
        if (q == p)
            continue;
        bool boundary = true;
        for (size_t r = 0; r < set.size() && boundary; ++r) {
            if (r == p || r == q)
                continue;
            int turn = planeOrientation(set[p], set[q], set[r]);
            boundary = turn > 0 || (turn == 0 && sameWay(set[p], set[q], set[r]));
        }
        if (boundary)
            return true;
    }
    return false;
}

template <typename LayerOfRemainder>
std::vector<uint32_t> peel(std::span<const PlanePoint> points, LayerOfRemainder extremeOf) {
    Merged m = merged(points);
    std::vector<uint32_t> layerOf(m.values.size(), kNone);
    std::vector<uint32_t> left(m.values.size());
    for (uint32_t i = 0; i < left.size(); ++i)
        left[i] = i;
    for (uint32_t layer = 0; !left.empty(); ++layer) {
        std::vector<PlanePoint> set;
        for (uint32_t i : left)
            set.push_back(m.values[i]);
        std::vector<size_t> extreme = extremeOf(set);
        for (size_t k : extreme)
            layerOf[left[k]] = layer;
        std::vector<uint32_t> next;
        for (uint32_t i : left)
            if (layerOf[i] == kNone)
                next.push_back(i);
        left.swap(next);
    }
    std::vector<uint32_t> out;
    for (uint32_t v : m.valueOf)
        out.push_back(layerOf[v]);
    return out;
}

// Andrew's monotone chain on distinct points, keeping a point only at a
// strict left turn: points inside an edge drop out, a collinear set keeps
// its two ends.
std::vector<size_t> monotoneChain(const std::vector<PlanePoint>& set) {
    std::vector<size_t> order(set.size());
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = k;
    if (set.size() <= 2)
        return order;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        return set[a].x != set[b].x ? set[a].x < set[b].x : set[a].y < set[b].y;
    });
    std::vector<size_t> hull;
    for (int pass = 0; pass < 2; ++pass) {
        size_t base = hull.size();
        for (size_t k : order) {
            while (hull.size() >= base + 2 && planeOrientation(set[hull[hull.size() - 2]], set[hull.back()], set[k]) <= 0)
                hull.pop_back();
            hull.push_back(k);
        }
        hull.pop_back();  // the last point starts the other chain
        std::reverse(order.begin(), order.end());
    }
    std::sort(hull.begin(), hull.end());
    hull.erase(std::unique(hull.begin(), hull.end()), hull.end());
    return hull;
}

}  // namespace

// The orientation of three points of the plane z = 0 seen from a point
// above a: det(b - a, c - a, (0, 0, 1)) is the 2-d cross product.
int planeOrientation(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
    return orientationSign({a.x, a.y, 0}, {b.x, b.y, 0}, {c.x, c.y, 0}, {a.x, a.y, 1});
}

std::vector<uint32_t> bruteForcePlaneLayers(std::span<const PlanePoint> points) {
    return peel(points, [](const std::vector<PlanePoint>& set) {
        std::vector<size_t> extreme;
        for (size_t p = 0; p < set.size(); ++p)
            if (extremeIn(set, p))
                extreme.push_back(p);
        return extreme;
    });
}

std::vector<uint32_t> monotoneChainPlaneLayers(std::span<const PlanePoint> points) {
    return peel(points, monotoneChain);
}

}  // namespace layers_check
