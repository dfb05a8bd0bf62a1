#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <stdexcept>
#include <string>

#include "epeck_reference.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"
#include "route_reference.h"

using namespace hullpeel;

namespace {

// The sanitizer build is many times slower; it runs smaller sets.
#ifdef HULLPEEL_SANITIZE
constexpr size_t kMedium = 2000;
constexpr size_t kLargest = 10000;
constexpr size_t kJudged = 57;  // the largest sets the exact judge checks
#else
constexpr size_t kMedium = 20000;
constexpr size_t kLargest = 100000;
constexpr size_t kJudged = 1000;
#endif

std::vector<layers_check::PlainPoint> plainPoints(const std::vector<Point3>& points) {
    std::vector<layers_check::PlainPoint> out;
    out.reserve(points.size());
    for (const Point3& p : points)
        out.push_back({p.x, p.y, p.z});
    return out;
}

std::vector<size_t> layerSizes(const std::vector<uint32_t>& layers) {
    std::vector<size_t> sizes;
    for (uint32_t l : layers) {
        if (l >= sizes.size())
            sizes.resize(l + 1, 0);
        ++sizes[l];
    }
    return sizes;
}

LayerOptions withEngine(LayerEngine engine, unsigned threads = 0) {
    LayerOptions options;
    options.engine = engine;
    options.threads = threads;
    return options;
}

// The route (the switch, the blocks, the candidates, the certificates)
// equals the plain loop on the engine's own hulls on every kind of seeded
// set, from a handful of points up, with both engines and with one thread
// or several; the largest sets against the exact loop only, which is the
// slow part. On the smaller sets the exact judge that shares no code with
// the engine (epeck_reference.h) holds the hulls too.
TEST(ConvexLayers, EqualsThePlainLoopOnTheEnginesHulls) {
    const char* kinds[] = {"cube", "ball", "gaussian", "shell", "elongated", "clustered", "offset", "tiny"};
    for (size_t count : {size_t{10}, size_t{57}, size_t{1000}, kMedium}) {
        for (const char* kind : kinds) {
            std::vector<Point3> points = randomSet(kind, count, static_cast<uint32_t>(count) + 7);
            std::vector<uint32_t> exact = convexLayers(points, withEngine(LayerEngine::exact));
            std::string label = std::string(kind) + " " + std::to_string(count);
            ASSERT_EQ(exact, plainLoopLayers(points, engineExactHull())) << label;
            ASSERT_EQ(exact, plainLoopLayers(points, engineQhullHull())) << label << " (qhull loop)";
            if (count <= kJudged) {
                ASSERT_EQ(exact, layers_check::epeckLayers(plainPoints(points))) << label << " (exact judge)";
            }
            ASSERT_EQ(convexLayers(points, withEngine(LayerEngine::qhull)), exact) << label << " (qhull engine)";
            ASSERT_EQ(convexLayers(points, withEngine(LayerEngine::exact, 1)), exact) << label << ", 1 thread";
            ASSERT_EQ(convexLayers(points, withEngine(LayerEngine::qhull, 3)), exact) << label << ", 3 threads";
        }
    }
    for (const char* kind : {"cube", "shell"}) {
        std::vector<Point3> points = randomSet(kind, kLargest, 3);
        ASSERT_EQ(convexLayers(points), plainLoopLayers(points, engineExactHull())) << kind << " " << kLargest;
    }
}

std::vector<Point3> grid(int side) {
    std::vector<Point3> points;
    for (int x = 0; x < side; ++x)
        for (int y = 0; y < side; ++y)
            for (int z = 0; z < side; ++z)
                points.push_back({double(x), double(y), double(z)});
    return points;
}

// Degenerate sets, exact engine, answers checked by hand.
TEST(ConvexLayers, DegenerateSets) {
    // 3 x 3 x 3: the corners, then the edge midpoints (the face centres lie
    // inside faces of their hull), then the face centres, then the centre.
    EXPECT_EQ(layerSizes(convexLayers(grid(3))), (std::vector<size_t>{8, 12, 6, 1}));

    std::vector<Point3> big = grid(12);
    std::vector<uint32_t> layers = convexLayers(big);
    EXPECT_EQ(layers, plainLoopLayers(big, engineExactHull()));
    EXPECT_EQ(layerSizes(layers).size(), 28u);

    struct Case { const char* name; std::vector<Point3> points; std::vector<uint32_t> layers; } cases[] = {
        {"no points", {}, {}},
        {"one point", {{1, 2, 3}}, {0}},
        {"two points", {{0, 0, 0}, {1, 1, 1}}, {0, 0}},
        {"three points", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {0, 0, 0}},
        {"three collinear", {{0, 0, 0}, {1, 1, 1}, {2, 2, 2}}, {0, 1, 0}},
        {"all identical", {{5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}, {5, 5, 5}}, {0, 0, 0, 0, 0}},
        {"collinear", {{0, 0, 0}, {4, 0, 0}, {1, 0, 0}, {3, 0, 0}, {2, 0, 0}}, {0, 0, 1, 1, 2}},
        {"coplanar square, midpoints, centre",
         {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 0, 0}, {2, 1, 0}, {1, 2, 0}, {0, 1, 0}, {1, 1, 0}},
         {0, 0, 0, 0, 1, 1, 1, 1, 2}},
        // The inner points form a flat triangle with the centre on an edge.
        {"cube with face and edge midpoints",
         {{0, 0, 0}, {2, 0, 0}, {0, 2, 0}, {2, 2, 0}, {0, 0, 2}, {2, 0, 2}, {0, 2, 2}, {2, 2, 2},
          {1, 1, 0}, {1, 0, 0}, {1, 1, 2}, {1, 1, 1}},
         {0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2}},
        {"copies of hull and inner points, -0 as 0",
         {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {-0.0, 0, -0.0}, {1, 1, 1}, {1, 1, 1}},
         {0, 0, 0, 0, 0, 1, 1}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(convexLayers(c.points), c.layers) << c.name;
        EXPECT_EQ(plainLoopLayers(c.points, engineExactHull()), c.layers) << c.name << " (plain loop)";
    }
}

TEST(ConvexLayers, QhullEngineRefusesAFlatRemainder) {
    // A square pyramid's base plus its centre: after the corners go, the
    // centre and four points of one plane are left.
    std::vector<Point3> flatLater = {{-4, -4, 0}, {4, -4, 0}, {4, 4, 0}, {-4, 4, 0}, {0, 0, 9}, {0, 0, -9},
                                     {-1, -1, 0}, {1, -1, 0}, {1, 1, 0}, {-1, 1, 0}, {0, 0, 0}};
    struct Case { const char* name; std::vector<Point3> points; uint32_t layer; } cases[] = {
        {"coplanar from the start", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {2, 3, 0}}, 0},
        {"flat after the first layer", flatLater, 1},
    };
    for (const Case& c : cases) {
        try {
            convexLayers(c.points, withEngine(LayerEngine::qhull));
            ADD_FAILURE() << c.name << ": no refusal";
        } catch (const QhullRefusal& refusal) {
            EXPECT_EQ(refusal.layer, c.layer) << c.name;
            EXPECT_NE(refusal.code, 0) << c.name;
            EXPECT_EQ(refusal.message.rfind("QH6", 0), 0u) << refusal.message;
        }
        EXPECT_FALSE(convexLayers(c.points).empty()) << c.name << ": the exact engine peels it";
    }
}

// qhull's plane arithmetic overflows for coordinates far from 1, and the
// library crashes from about 1e154 on: the qhull engine takes coordinates
// up to 1e100 (1e99 still peels here) and stops before hulling anything
// beyond, naming the first row beyond its range.
TEST(ConvexLayers, QhullEngineRefusesCoordinatesBeyondItsRange) {
    std::vector<Point3> planes;
    for (int i = 0; i < 60; ++i)
        planes.push_back({(i * 37 % 101) / 101.0, (i * 53 % 97) / 97.0, double(i % 4)});
    struct Case { double scale; bool refused; size_t row; } cases[] = {
        {1, false, 0}, {1e99, false, 0}, {1e101, true, 0}, {1e300, true, 0}, {-1e200, true, 0},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points;
        for (const Point3& p : planes)
            points.push_back({p.x * c.scale, p.y * c.scale, p.z * c.scale});
        points[0] = {0, 0, 0};  // the first row stays in range
        try {
            convexLayers(points, withEngine(LayerEngine::qhull));
            EXPECT_FALSE(c.refused) << c.scale;
        } catch (const BeyondQhullRange& e) {
            EXPECT_TRUE(c.refused) << c.scale;
            EXPECT_EQ(e.row, 1u) << c.scale;
            EXPECT_EQ(e.limit, 1e100);
        } catch (const QhullRefusal& e) {
            EXPECT_FALSE(c.refused) << c.scale << ": " << e.message;
        }
        EXPECT_EQ(convexLayers(points), plainLoopLayers(points, engineExactHull())) << c.scale;
    }
    EXPECT_EQ(lastQhullLeftovers().curlong, 0);
    EXPECT_EQ(lastQhullLeftovers().totlong, 0);
}

TEST(ConvexLayers, NonFiniteCoordinatesAreRefused) {
    std::vector<Point3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}, {1, 1, 1}};
    for (double bad : {std::nan(""), std::numeric_limits<double>::infinity(), -std::numeric_limits<double>::infinity()}) {
        points[3].y = bad;
        try {
            convexLayers(points);
            ADD_FAILURE() << "no failure for " << bad;
        } catch (const NonFinitePoint& e) {
            EXPECT_EQ(e.row, 3u);
        }
    }
}

// Large enough that the merge checks the rows on the pool: the row named
// is still the first bad one, in 2 and 3 dimensions, whichever bad row a
// thread meets first.
TEST(ConvexLayers, TheFirstNonFiniteRowOfALargeSetIsNamed) {
    const std::vector<Point3> good = randomSet("cube", 20000, 5);
    const double bad[] = {std::nan(""), std::numeric_limits<double>::infinity()};
    for (size_t dimension : {2u, 3u}) {
        std::vector<double> rows;
        for (const Point3& p : good) {
            const double c[] = {p.x, p.y, p.z};
            rows.insert(rows.end(), c, c + dimension);
        }
        for (size_t k = 0; k < 3; ++k)
            rows[(19000 - 6000 * k) * dimension + k % dimension] = bad[k % 2];
        try {
            convexLayers(PointRows{rows, dimension});
            ADD_FAILURE() << dimension << "-d: no failure";
        } catch (const NonFinitePoint& e) {
            EXPECT_EQ(e.row, 7000u) << dimension << "-d";
        }
    }
}

// Handing the points over gives the layers of the borrowed points and
// leaves the caller's vector empty.
TEST(ConvexLayers, PointsHandedOverPeelAsBorrowedOnes) {
    std::vector<Point3> points = randomSet("ball", 20000, 6);
    points.push_back(points[17]);
    std::vector<uint32_t> borrowed = convexLayers(points);
    std::vector<Point3> handed = points;
    EXPECT_EQ(convexLayers(std::move(handed)), borrowed);
    EXPECT_TRUE(handed.empty());
}

struct Stop {};

TEST(ConvexLayers, ProgressCountsDownAndCanStopTheRun) {
    std::vector<Point3> points = randomSet("ball", 5000, 11);
    std::vector<std::pair<uint32_t, size_t>> calls;
    LayerOptions options;
    options.progress = [&](const Progress& now) {
        if (now.phase == Phase::peeling)
            calls.push_back({now.layer, now.pointsLeft});
    };
    std::vector<uint32_t> layers = convexLayers(points, options);
    uint32_t top = *std::max_element(layers.begin(), layers.end());
    ASSERT_FALSE(calls.empty());
    EXPECT_EQ(calls.front().second, points.size());
    EXPECT_EQ(calls.back().second, 0u);
    size_t seenTop = 0;
    for (size_t i = 1; i + 1 < calls.size(); ++i) {
        EXPECT_GE(calls[i].first, calls[i - 1].first) << i;
        EXPECT_LE(calls[i].second, calls[i - 1].second) << i;
        seenTop = std::max<size_t>(seenTop, calls[i].first);
    }
    EXPECT_EQ(seenTop, top);

    // Stopped at its first call, and at the start of the second and of the
    // last layer. A hull that takes over 100 ms adds calls of its own, so
    // where to stop is told by the layer, not by counting calls.
    options.progress = [&](const Progress&) { throw Stop{}; };
    EXPECT_THROW(convexLayers(points, options), Stop) << "first call";
    for (uint32_t stopLayer : {1u, top}) {
        options.progress = [&](const Progress& now) {
            if (now.phase == Phase::peeling && now.layer >= stopLayer && now.pointsLeft > 0)
                throw Stop{};
        };
        EXPECT_THROW(convexLayers(points, options), Stop) << "layer " << stopLayer;
    }
}

// Points on a sphere are one layer, hulled in parts and then whole, for
// seconds at 10^6 points: the progress call comes within that hull too,
// in both engines, and its exception stops it.
TEST(ConvexLayers, ProgressIsCalledWithinALayersHull) {
    std::vector<Point3> points;
    std::mt19937_64 rng(12);
    std::normal_distribution<double> normal;
    for (size_t i = 0; i < 2 * kLargest; ++i) {
        Point3 p{normal(rng), normal(rng), normal(rng)};
        double length = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
        points.push_back({p.x / length, p.y / length, p.z / length});
    }
    for (LayerEngine engine : {LayerEngine::exact, LayerEngine::qhull}) {
        LayerOptions options;
        options.engine = engine;
        size_t atLayer0 = 0;
        options.progress = [&](const Progress& now) {
            // The last call, with no point left, is at layer 0 too.
            if (now.phase == Phase::peeling && now.layer == 0 && now.pointsLeft > 0 && ++atLayer0 == 2)
                throw Stop{};
        };
        EXPECT_THROW(convexLayers(points, options), Stop) << (engine == LayerEngine::exact ? "exact" : "qhull");
        EXPECT_EQ(atLayer0, 2u);
    }
}

}  // namespace
