/*
 * Peels a point set by the plain loop: find the extreme points of what is left, give them the next
 * layer number, remove them, repeat until nothing is left. The hull step is passed in as a HullOf,
 * either the exact one or qhull's, so one loop serves both. Copies are merged before the peel and
 * get their shared layer back after it. Seeded generators supply the point sets to run it on.
 */
#include "route_reference.h"

#include <cmath>
#include <map>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>

#include "hull/exact_hull.h"
#include "hull/qhull_hull.h"

using namespace hullpeel;

std::vector<uint32_t> plainLoopLayers(std::span<const Point3> points, const HullOf& hullOf) {
    // Distinct values, -0.0 equal to 0.0 as == says.
    std::map<std::tuple<double, double, double>, uint32_t> ids;
    std::vector<Point3> distinct;
    std::vector<uint32_t> idOf(points.size());
    for (size_t i = 0; i < points.size(); ++i) {
        // Adding 0.0 turns -0.0 into 0.0 and changes no other number, so the point stored in
        // `distinct` has one form whichever copy came first. For input A, A, B idOf becomes 0, 0,
        // 1.
        auto key = std::make_tuple(points[i].x + 0.0, points[i].y + 0.0, points[i].z + 0.0);
        auto [it, added] = ids.emplace(key, static_cast<uint32_t>(distinct.size()));
        if (added)
            distinct.push_back({std::get<0>(key), std::get<1>(key), std::get<2>(key)});
        idOf[i] = it->second;
    }
    // UINT32_MAX marks a point not yet peeled; the filter below relies on it.
    std::vector<uint32_t> layerOf(distinct.size(), UINT32_MAX);
    std::vector<uint32_t> left(distinct.size());
    for (size_t i = 0; i < left.size(); ++i)
        left[i] = static_cast<uint32_t>(i);
    for (uint32_t layer = 0; !left.empty(); ++layer) {
        std::vector<uint32_t> found;
        // Fewer than four points span no solid, which qhull needs for a hull in space, so the last
        // few go to the exact step whatever hullOf is.
        if (left.size() < 4)
            found = exactExtremePoints(distinct, left);
        else
            found = hullOf(distinct, left);
        // With nothing found `left` would never shrink and the loop would not end.
        if (found.empty())
            throw std::runtime_error("plain loop: no extreme point among " + std::to_string(left.size()));
        // The hull step returns indices into `distinct`, not positions in `left`.
        for (uint32_t v : found)
            layerOf[v] = layer;
        std::vector<uint32_t> rest;
        for (uint32_t v : left)
            if (layerOf[v] == UINT32_MAX)
                rest.push_back(v);
        left.swap(rest);
    }
    std::vector<uint32_t> out(points.size());
    for (size_t i = 0; i < points.size(); ++i)
        out[i] = layerOf[idOf[i]];
    return out;
}

HullOf engineExactHull() {
    return [](std::span<const Point3> points, std::span<const uint32_t> subset) {
        return exactExtremePoints(points, subset);
    };
}

// A refusal by qhull throws with its message, so a set it cannot hull ends the run instead of
// giving wrong layers.
HullOf engineQhullHull() {
    return [](std::span<const Point3> points, std::span<const uint32_t> subset) {
        QhullResult r = qhullExtremePoints(points, subset);
        if (!r.vertices)
            throw std::runtime_error("plain loop: qhull refused " + std::to_string(subset.size()) +
                                     " points: " + r.message);
        return *r.vertices;
    };
}

namespace {

// Six decimals, as point files usually hold them.
double sixDecimals(double v) {
    // For example 0.12345678 becomes 123456.78, rounds to 123457 and gives 0.123457.
    return std::round(v * 1e6) / 1e6;
}

}  // namespace

// The same kind, count and seed repeat the same draws. A kind not named below gives the uniform
// cube.
std::vector<Point3> randomSet(const char* kind, size_t count, uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1.0, 1.0);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::string k = kind;
    std::vector<Point3> out;
    out.reserve(count);
    while (out.size() < count) {
        // Drawn for every kind, even where normal draws replace it; skipping it would change the
        // sets a seed gives.
        Point3 p{unit(random), unit(random), unit(random)};
        if (k == "ball" && p.x * p.x + p.y * p.y + p.z * p.z > 1)
            continue;
        if (k == "gaussian" || k == "shell") {
            p = {normal(random), normal(random), normal(random)};
            if (k == "shell") {
                double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
                // Too short to be scaled to the shell by dividing by r, so it is drawn again.
                if (r < 1e-9)
                    continue;
                // Between 0.99 and 1: a draw of -1 gives 1, a draw of 0 gives 0.995.
                double radius = 1 - 0.01 * (unit(random) + 1) / 2;
                p = {p.x / r * radius, p.y / r * radius, p.z / r * radius};
            }
        } else if (k == "elongated") {
            p.x *= 1000;
        } else if (k == "clustered") {
            int cluster = static_cast<int>(random() % 5);
            // Five small cubes in a zigzag, centred at x = 0, 3, 6, 9, 12 with y = 0, 2, 0, 2, 0.
            p = {cluster * 3 + 0.1 * p.x, (cluster % 2) * 2 + 0.1 * p.y, 0.1 * p.z};
        } else if (k == "offset") {
            p = {p.x + 1e6, p.y - 1e6, p.z + 1e6};
        } else if (k == "tiny") {
            // Kept unrounded: six decimals would leave only -1e-6, 0 and 1e-6 for each coordinate.
            out.push_back({p.x * 1e-6, p.y * 1e-6, p.z * 1e-6});
            continue;
        }
        out.push_back({sixDecimals(p.x), sixDecimals(p.y), sixDecimals(p.z)});
    }
    return out;
}
