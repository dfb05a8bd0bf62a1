// The Delaunay neighbours built in blocks, the nearest points as
// neighbours, and the switch from the plain loop, against the exact judges:
// every degenerate family, and sets made to give flat blocks, blocks of one
// plane, grids, copies and points their nearest do not surround, each
// peeled from the neighbours with several block counts, from the nearest
// points and with the loop alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "degenerate_sets.h"
#include "driver/route_tuning.h"
#include "engine_checks.h"
#include "epeck_reference.h"
#include "far_point_sets.h"
#include "neighbours/adjacency.h"
#include "neighbours/nearest_neighbours.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;
using layers_check::asPoints;
using layers_check::firstDifference;

#ifdef HULLPEEL_SANITIZE
constexpr size_t kFamilyCount = 150;
constexpr size_t kMadeScale = 1;
constexpr size_t kFarCount = 150;
constexpr size_t kFarPartsCount = 0;
#else
constexpr size_t kFamilyCount = 300;
constexpr size_t kMadeScale = 3;
constexpr size_t kFarCount = 1000;
// Enough for layer 0 to be hulled in parts (from 4096 points on).
constexpr size_t kFarPartsCount = 5000;
#endif


std::vector<uint32_t> tunedLayers(const std::vector<PlainPoint>& points, hullpeel::NeighboursFrom from,
                                  size_t blocks, hullpeel::NeighbourGraph graph, unsigned threads) {
    hullpeel::LayerOptions options;
    options.threads = threads;
    hullpeel::RouteTuning tuning;
    tuning.neighboursFrom = from;
    tuning.blocks = blocks;
    tuning.graph = graph;
    return hullpeel::convexLayersTuned(asPoints(points), options, tuning);
}

double rounded(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

std::vector<PlainPoint> lopsided(std::mt19937_64& g, size_t cluster) {
    std::uniform_real_distribution<double> u(-0.01, 0.01);
    std::vector<PlainPoint> out{{0, 0, 0}};
    for (size_t i = 0; i < cluster; ++i)
        out.push_back({1 + rounded(u(g), 4), rounded(u(g), 4), rounded(u(g), 4)});
    for (int c = 0; c < 8; ++c)
        out.push_back({c & 1 ? 10.0 : -10.0, c & 2 ? 10.0 : -10.0, c & 4 ? 10.0 : -10.0});
    return out;
}

// Sets whose median cuts give degenerate blocks, or whose nearest points
// do not surround some point.
struct MadeSet {
    const char* name;
    std::function<std::vector<PlainPoint>(std::mt19937_64&)> make;
};

const std::vector<MadeSet>& madeSets() {
    static const std::vector<MadeSet> sets = {
        // Every block flat: a 2-d triangulation per block, margins in-plane.
        {"one plane, two decimals",
         [](std::mt19937_64& g) {
             std::uniform_real_distribution<double> u(-1, 1);
             std::vector<PlainPoint> out;
             for (size_t i = 0; i < 200 * kMadeScale; ++i)
                 out.push_back({rounded(u(g), 2), rounded(u(g), 2), 0.5});
             return out;
         }},
        // Four planes far apart along z and narrow in x and y: the first
        // cuts are along z, so blocks are one plane each, flat, with a
        // margin from the next plane or none.
        {"blocks of one plane",
         [](std::mt19937_64& g) {
             std::uniform_real_distribution<double> u(0, 0.1);
             std::vector<PlainPoint> out;
             for (size_t i = 0; i < 200 * kMadeScale; ++i)
                 out.push_back({rounded(u(g), 3), rounded(u(g), 3), double(i % 4)});
             return out;
         }},
        // Points on one line, shuffled: 1-d blocks.
        {"one line",
         [](std::mt19937_64& g) {
             std::uniform_int_distribution<int> u(0, 1000);
             std::vector<PlainPoint> out;
             for (size_t i = 0; i < 60 * kMadeScale; ++i) {
                 double t = u(g) / 10.0;
                 out.push_back({t, 2 * t, -t});
             }
             return out;
         }},
        // An integer grid scaled by 0.1: cospherical points everywhere,
        // cuts through rows of equal coordinates.
        {"grid",
         [](std::mt19937_64& g) {
             std::vector<PlainPoint> out;
             int side = kMadeScale == 1 ? 5 : 8;
             for (int x = 0; x < side; ++x)
                 for (int y = 0; y < side; ++y)
                     for (int z = 0; z < side; ++z)
                         out.push_back({x * 0.1, y * 0.1, z * 0.1});
             std::shuffle(out.begin(), out.end(), g);
             return out;
         }},
        // A rounded ball with every point three times.
        {"copies",
         [](std::mt19937_64& g) {
             std::uniform_real_distribution<double> u(-1, 1);
             std::vector<PlainPoint> out;
             while (out.size() < 300 * kMadeScale) {
                 PlainPoint p{rounded(u(g), 1), rounded(u(g), 1), rounded(u(g), 1)};
                 if (p.x * p.x + p.y * p.y + p.z * p.z <= 1)
                     out.insert(out.end(), 3, p);
             }
             std::shuffle(out.begin(), out.end(), g);
             return out;
         }},
        // Nested shells of 1,500 points each (500 in the sanitizer build),
        // four decimals: layers large enough for their neighbours to be
        // walked on the threads (from 1,024 points a layer).
        {"nested shells",
         [](std::mt19937_64& g) {
             std::normal_distribution<double> n(0, 1);
             std::vector<PlainPoint> out;
             for (int shell = 1; shell <= 4; ++shell)
                 for (size_t i = 0; i < 500 * kMadeScale; ++i) {
                     double x = n(g), y = n(g), z = n(g), r = std::sqrt(x * x + y * y + z * z) / shell;
                     if (r > 0)
                         out.push_back({rounded(x / r, 4), rounded(y / r, 4), rounded(z / r, 4)});
                 }
             std::shuffle(out.begin(), out.end(), g);
             return out;
         }},
        // A point whose 16 nearest, a small cluster to one side, do not
        // hold it, nor its 48 nearest with the larger cluster: it must stay
        // a candidate throughout (no point of the cube's corners, peeled
        // first, lists it), else layer 1 misses it. With the smaller
        // cluster its 48 nearest reach the corners, and the four that hold
        // it join its neighbours, so that the corners' peeling admits it.
        {"lopsided nearest, 60 in the cluster", [](std::mt19937_64& g) { return lopsided(g, 60); }},
        {"lopsided nearest, 30 in the cluster", [](std::mt19937_64& g) { return lopsided(g, 30); }},
        // A flat block beside full ones: a plane through a cloud.
        {"plane in a cloud",
         [](std::mt19937_64& g) {
             std::uniform_real_distribution<double> u(-1, 1);
             std::vector<PlainPoint> out;
             for (size_t i = 0; i < 200 * kMadeScale; ++i)
                 out.push_back({rounded(u(g), 2), rounded(u(g), 2), i % 2 ? 0.0 : rounded(u(g), 2)});
             return out;
         }},
    };
    return sets;
}

struct Route {
    hullpeel::NeighboursFrom from;
    size_t blocks;
    hullpeel::NeighbourGraph graph;
    unsigned threads;
    std::string name() const {
        const char* how = from == hullpeel::NeighboursFrom::never         ? "loop"
                          : from == hullpeel::NeighboursFrom::secondLayer ? "neighbours"
                                                                          : "measured";
        const char* of = graph == hullpeel::NeighbourGraph::nearest         ? "nearest"
                         : graph == hullpeel::NeighbourGraph::triangulation ? "triangulation"
                                                                            : "either";
        return std::string(how) + ", " + of + ", " + std::to_string(blocks) + " blocks, " + std::to_string(threads) +
               " threads";
    }
};

using hullpeel::NeighbourGraph;
const std::vector<Route> kRoutes = {
    {hullpeel::NeighboursFrom::never, 0, NeighbourGraph::nearestOrTriangulation, 0},
    {hullpeel::NeighboursFrom::measured, 0, NeighbourGraph::nearestOrTriangulation, 0},
    {hullpeel::NeighboursFrom::secondLayer, 1, NeighbourGraph::triangulation, 2},
    {hullpeel::NeighboursFrom::secondLayer, 2, NeighbourGraph::triangulation, 0},
    {hullpeel::NeighboursFrom::secondLayer, 8, NeighbourGraph::triangulation, 2},
    {hullpeel::NeighboursFrom::secondLayer, 64, NeighbourGraph::triangulation, 0},
    {hullpeel::NeighboursFrom::secondLayer, 0, NeighbourGraph::nearest, 2},
};


void expectEveryRoute(const std::string& name, const std::vector<PlainPoint>& points,
                      const std::vector<uint32_t>& want, std::vector<std::string>& mismatches) {
    for (const Route& route : kRoutes) {
        std::string d = firstDifference(tunedLayers(points, route.from, route.blocks, route.graph, route.threads), want, points);
        if (!d.empty())
            mismatches.push_back(name + ", " + route.name() + ": " + d);
    }
}

std::string report(const std::vector<std::string>& lines) {
    std::string out = std::to_string(lines.size()) + " mismatches";
    for (size_t i = 0; i < lines.size() && i < 25; ++i)
        out += "\n  " + lines[i];
    return out;
}

TEST(BlockNeighbours, EveryFamilyEqualsTheEpeckReference) {
    std::vector<std::string> mismatches;
    for (const std::string& family : layers_check::familyNames())
        for (const char* transform : {"none", "x1e-300", "x1e300", "+1e6"}) {
            std::vector<PlainPoint> points = layers_check::degenerateSet(family, kFamilyCount, 7, transform);
            expectEveryRoute(family + " " + transform, points, layers_check::epeckLayers(points), mismatches);
        }
    EXPECT_TRUE(mismatches.empty()) << report(mismatches);
}

TEST(BlockNeighbours, DegenerateBlocksEqualTheReferences) {
    std::vector<std::string> mismatches;
    for (const MadeSet& set : madeSets())
        for (uint64_t seed : {1u, 2u}) {
            std::mt19937_64 draw(seed);
            std::vector<PlainPoint> points = set.make(draw);
            std::vector<uint32_t> want = layers_check::epeckLayers(points);
            std::string name = std::string(set.name) + ", seed " + std::to_string(seed);
            if (points.size() <= 200) {
                std::string d = firstDifference(layers_check::rationalLayers(points), want, points);
                if (!d.empty())
                    mismatches.push_back(name + ", the two references: " + d);
            }
            expectEveryRoute(name, points, want, mismatches);
        }
    EXPECT_TRUE(mismatches.empty()) << report(mismatches);
}

// Far points stretch no block, no part and no filter into a wrong layer:
// each far set through every route (far_point_sets.h), the small ones
// judged by both references.
TEST(BlockNeighbours, FarPointSetsEqualTheReferences) {
    std::vector<std::string> mismatches;
    auto judge = [&](const std::string& name, size_t count) {
        std::vector<PlainPoint> points = layers_check::farSet(name, count, 5);
        std::vector<uint32_t> want = layers_check::epeckLayers(points);
        std::string label = name + ", " + std::to_string(points.size()) + " points";
        if (points.size() <= 200) {
            std::string d = firstDifference(layers_check::rationalLayers(points), want, points);
            if (!d.empty())
                mismatches.push_back(label + ", the two references: " + d);
        }
        expectEveryRoute(label, points, want, mismatches);
    };
    for (const std::string& name : layers_check::farSetNames())
        judge(name, kFarCount);
    if (kFarPartsCount > 0)
        for (const char* name : {"1e100 away", "a few far points"})
            judge(name, kFarPartsCount);
    EXPECT_TRUE(mismatches.empty()) << report(mismatches);
}

// The neighbours themselves, of the blocks' triangulations and of the
// nearest points: symmetric, never a point among its own, and what the peel
// relies on: a point not listed in onBlockHulls (on its block's hull, or
// without four nearest around it) lies in the hull of its neighbours,
// unless it is a corner of the whole set (layer 0, which the plain loop
// peels; with one block the set's hull is the block's, and onBlockHulls is
// empty). The exact judge decides it.
TEST(BlockNeighbours, AreSymmetricAndSurroundEveryPointOffTheBlockHulls) {
    for (const MadeSet& set : madeSets()) {
        std::mt19937_64 draw(3);
        std::vector<PlainPoint> plain = set.make(draw);
        std::vector<hullpeel::Point3> points;
        std::vector<PlainPoint> distinct;
        for (const PlainPoint& p : plain) {
            bool seen = false;
            for (const hullpeel::Point3& q : points)
                seen = seen || (q.x == p.x && q.y == p.y && q.z == p.z);
            if (!seen) {
                points.push_back({p.x, p.y, p.z});
                distinct.push_back(p);
            }
        }
        std::vector<uint32_t> layers = layers_check::epeckLayers(distinct);
        for (size_t blocks : {0u, 1u, 4u, 32u}) {
            // 0: the nearest points.
            std::string how = blocks == 0 ? std::string("nearest") : std::to_string(blocks) + " blocks";
            std::optional<hullpeel::Adjacency> nearest;
            if (blocks == 0)
                nearest = hullpeel::nearestAdjacency(points, true, [] {});
            ASSERT_TRUE(blocks > 0 || nearest) << set.name;
            hullpeel::Adjacency a = blocks == 0 ? std::move(*nearest) : hullpeel::delaunayAdjacency(points, blocks, [] {});
            ASSERT_EQ(a.offsets.size(), points.size() + 1) << set.name;
            for (uint32_t i = 0; i < points.size(); ++i)
                for (uint32_t j : a.of(i)) {
                    EXPECT_NE(i, j) << set.name << ", " << how;
                    std::span<const uint32_t> back = a.of(j);
                    EXPECT_TRUE(std::find(back.begin(), back.end(), i) != back.end())
                        << set.name << ", " << how << ": " << i << " -> " << j;
                }
            if (blocks == 1) {
                EXPECT_TRUE(a.onBlockHulls.empty()) << set.name;
            }
            if (blocks == 0 && std::string(set.name) == "grid") {
                // Every point of a lattice but its corners is on a face or
                // an edge of the tetrahedra its nearest make: the search,
                // moved a hair off it, still finds four that hold it.
                for (uint32_t i : a.onBlockHulls)
                    EXPECT_EQ(layers[i], 0u) << "grid: point " << i << " has no four nearest around it";
            }
            if (blocks == 0 && std::string(set.name).starts_with("lopsided")) {
                // The point at the origin: held by four of its 48 nearest
                // with the smaller cluster only.
                bool listed = std::binary_search(a.onBlockHulls.begin(), a.onBlockHulls.end(), 0u);
                EXPECT_EQ(listed, std::string(set.name).ends_with("60 in the cluster")) << set.name;
            }
            // The nearest points' four around each point held, the
            // certificates' first: exactly in their tetrahedron.
            ASSERT_EQ(a.heldBy.size(), blocks == 0 ? points.size() : 0u) << set.name;
            for (uint32_t i = 0; i < a.heldBy.size(); ++i) {
                bool listed = std::binary_search(a.onBlockHulls.begin(), a.onBlockHulls.end(), i);
                EXPECT_EQ(a.heldBy[i] == hullpeel::kNotHeld, listed) << set.name << ": point " << i;
                if (listed)
                    continue;
                std::vector<PlainPoint> four{distinct[i]};
                for (uint8_t at : a.heldBy[i])
                    four.push_back(distinct[a.of(i)[at]]);
                EXPECT_FALSE(layers_check::rationalIsExtreme(four, 0))
                    << set.name << ": point " << i << " is outside the four said to hold it";
            }
            for (uint32_t i = 0; i < points.size(); ++i) {
                if (layers[i] == 0 || std::binary_search(a.onBlockHulls.begin(), a.onBlockHulls.end(), i))
                    continue;
                std::vector<PlainPoint> star{distinct[i]};
                for (uint32_t j : a.of(i))
                    star.push_back(distinct[j]);
                EXPECT_FALSE(layers_check::rationalIsExtreme(star, 0))
                    << set.name << ", " << how << ": point " << i << " is outside its neighbours' hull";
            }
        }
    }
}

}  // namespace
