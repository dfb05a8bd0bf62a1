// Convex layers in the plane (convexLayers on rows of dimension 2) against
// the exact judges of plane_reference.h, with one thread, two and all.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "driver/route_tuning.h"
#include "hullpeel/any_dimension.h"
#include "plane_reference.h"

namespace {

using layers_check::PlanePoint;

#ifdef HULLPEEL_SANITIZE
// The sanitizer build gets smaller sets. kSmall bounds the brute force, whose cost per layer is
// cubic; kLarge goes only to tests judged by the monotone chain.
constexpr size_t kSmall = 40;
constexpr size_t kLarge = 2000;
constexpr int kLargeInner = 40;
#else
constexpr size_t kSmall = 150;
constexpr size_t kLarge = 10000;
constexpr int kLargeInner = 100;
#endif

// Point i lands at rows[2i] and rows[2i + 1], the layout that a PointRows of dimension 2 is given
// below.
std::vector<double> rowsOf(const std::vector<PlanePoint>& points) {
    std::vector<double> rows;
    for (const PlanePoint& p : points) {
        rows.push_back(p.x);
        rows.push_back(p.y);
    }
    return rows;
}

// The answer holds one layer number per input point, in input order, so the tests can compare it
// directly with a judge's vector. A thread count of 0 asks for all.
std::vector<uint32_t> engineLayers(const std::vector<PlanePoint>& points, unsigned threads,
                                   hullpeel::LayerEngine engine = hullpeel::LayerEngine::exact) {
    std::vector<double> rows = rowsOf(points);
    hullpeel::LayerOptions options;
    options.threads = threads;
    options.engine = engine;
    return hullpeel::convexLayers(hullpeel::PointRows{rows, 2}, options);
}

// Gives the double next to a short decimal: 0.126 at two decimals goes through 12.6 and 13 to
// 0.13. A small negative value ends as -0.0, for example -0.04 at one decimal.
double rounded(double v, int decimals) {
    double scale = std::pow(10.0, decimals);
    return std::round(v * scale) / scale;
}

// A negative `decimals` keeps the full doubles. Few decimals force copies and collinear triples:
// one decimal leaves 21 values per axis, so at most 441 different points.
std::vector<PlanePoint> uniform(size_t count, uint64_t seed, int decimals = -1) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<PlanePoint> points(count);
    for (PlanePoint& p : points) {
        // Braces fix the order of evaluation: x takes the first draw and y the second, so a seed
        // cannot give swapped coordinates.
        p = {u(rng), u(rng)};
        if (decimals >= 0)
            p = {rounded(p.x, decimals), rounded(p.y, decimals)};
    }
    return points;
}

// Each coordinate is computed from its index, not summed up step by step, so a column shares
// exactly one x and a row exactly one y, even where 0.1 * i is rounded. The outer edges are
// therefore straight, and only the four corners are on layer 0.
std::vector<PlanePoint> grid(int width, int height, double step, double shift) {
    std::vector<PlanePoint> points;
    for (int i = 0; i < width; ++i)
        for (int j = 0; j < height; ++j)
            points.push_back({shift + step * i, shift + step * j});
    return points;
}

// Points of one line y = 3x/7 + 2 in random order, and of the decimal
// line y = x.
std::vector<PlanePoint> collinear(size_t count, uint64_t seed, bool decimal) {
    std::mt19937_64 rng(seed);
    std::vector<PlanePoint> points;
    for (size_t k = 0; k < count; ++k) {
        if (decimal) {
            // Tenths from 0.0 to 99.9. At most 1000 different points exist, so a large count
            // consists mostly of copies. Using the same double for x and y keeps the line exact.
            double x = rounded(0.1 * double(rng() % 1000), 1);
            points.push_back({x, x});
        } else {
            // A multiple of 7 makes the division exact: a draw of 5 gives x = 35 and y = 105 / 7 +
            // 2 = 17, with no point rounded off the line.
            double x = 7.0 * double(rng() % 500);
            points.push_back({x, 3.0 * x / 7.0 + 2.0});
        }
    }
    return points;
}

// The integer points of the circle of radius 65 (which has many), with
// the integer points strictly inside a smaller circle of the same centre:
// layer 0 is the whole circle, however close its points.
std::vector<PlanePoint> cocircular(int radius, int inner) {
    // The shifts by 1e6 and 0.5 are exact in doubles, so the points stay on one circle. Radius 65
    // has 36 integer points on it and radius 325 has 60. `inner` must stay below `radius`, or
    // inner points would fill the gap up to the circle.
    std::vector<PlanePoint> points;
    for (int x = -radius; x <= radius; ++x)
        for (int y = -radius; y <= radius; ++y)
            if (x * x + y * y == radius * radius || (x * x + y * y < inner * inner && (x + 2 * y) % 5 == 0))
                points.push_back({double(x) + 1e6, double(y) - 0.5});
    return points;
}

// Copies by value, -0.0 among them.
std::vector<PlanePoint> withCopies(std::vector<PlanePoint> points) {
    // Every third point comes again after all the originals, so equal points stand far apart in
    // the input. The three zeros at the end are one value and must share a layer.
    std::vector<PlanePoint> out = points;
    for (size_t k = 0; k < points.size(); k += 3)
        out.push_back(points[k]);
    out.push_back({0.0, 0.0});
    out.push_back({-0.0, 0.0});
    out.push_back({0.0, -0.0});
    return out;
}

// With factors of 1e-300 and 1e300 the coordinates still fit a double but their products do not:
// 1e-600 becomes 0 and 1e600 infinity, so a plain cross product loses its sign.
std::vector<PlanePoint> scaled(std::vector<PlanePoint> points, double factor) {
    for (PlanePoint& p : points)
        p = {p.x * factor, p.y * factor};
    return points;
}

// `make` runs inside the test loop, so one case's points exist at a time; `name` marks the case in
// a failure message.
struct Case {
    std::string name;
    std::function<std::vector<PlanePoint>()> make;
};

const std::vector<Case>& smallCases() {
    // Two cases can be checked by hand: the middle of three collinear points is extreme only once
    // the ends are gone, giving {1, 0, 0}, and the triangle with its centre gives {0, 0, 0, 1}.
    static const std::vector<Case> cases = {
        {"one point", [] { return std::vector<PlanePoint>{{3, 4}}; }},
        {"two points", [] { return std::vector<PlanePoint>{{3, 4}, {-1, 2}}; }},
        {"three collinear, middle first", [] { return std::vector<PlanePoint>{{1, 1}, {0, 0}, {2, 2}}; }},
        {"a triangle and its centre", [] { return std::vector<PlanePoint>{{0, 0}, {3, 0}, {0, 3}, {1, 1}}; }},
        {"random", [] { return uniform(kSmall, 1); }},
        {"random, two decimals", [] { return uniform(kSmall, 2, 2); }},
        {"random, one decimal, copies", [] { return withCopies(uniform(kSmall, 3, 1)); }},
        {"random, three decimals, x1e-300", [] { return scaled(uniform(kSmall, 4, 3), 1e-300); }},
        {"random, three decimals, x1e300", [] { return scaled(uniform(kSmall, 5, 3), 1e300); }},
        {"integer grid", [] { return grid(12, 12, 1.0, 0.0); }},
        {"decimal grid, shifted", [] { return grid(7, 20, 0.1, 0.3); }},
        {"integer line", [] { return collinear(kSmall / 2, 6, false); }},
        {"decimal line", [] { return collinear(kSmall / 2, 7, true); }},
        {"line and a point off it", [] {
             // Layer 0 is a triangle of the line's two ends and the lone point; from layer 1 on
             // the remainder is collinear and loses two values at a time.
             std::vector<PlanePoint> points = collinear(kSmall / 4, 8, false);
             points.push_back({10.0, -50.0});
             return points;
         }},
        {"cocircular integers", [] { return cocircular(65, kSmall < 100 ? 10 : 16); }},
    };
    return cases;
}

TEST(PlaneLayers, EqualTheBruteForce) {
    for (const Case& c : smallCases()) {
        std::vector<PlanePoint> points = c.make();
        std::vector<uint32_t> expected = layers_check::bruteForcePlaneLayers(points);
        // The judges are compared first, so a mistake in one of them is not taken for one of the
        // engine's.
        EXPECT_EQ(layers_check::monotoneChainPlaneLayers(points), expected) << c.name << ": the judges differ";
        for (unsigned threads : {1u, 2u, 0u})
            EXPECT_EQ(engineLayers(points, threads), expected) << c.name << ", threads " << threads;
    }
}

// Large enough for the hulls in parallel parts (layer 0 of every point).
TEST(PlaneLayers, LargeSetsEqualTheMonotoneChain) {
    const std::vector<Case> cases = {
        {"random", [] { return uniform(kLarge, 11); }},
        {"random, two decimals", [] { return withCopies(uniform(kLarge, 12, 2)); }},
        {"decimal grid", [] { return grid(int(kLarge / 100), 100, 0.1, -0.7); }},
        {"decimal line", [] { return collinear(kLarge, 13, true); }},
        {"cocircular integers", [] { return cocircular(325, kLargeInner); }},
    };
    for (const Case& c : cases) {
        std::vector<PlanePoint> points = c.make();
        // The monotone chain judges alone here; EqualTheBruteForce holds it to the definition on
        // the small sets.
        std::vector<uint32_t> expected = layers_check::monotoneChainPlaneLayers(points);
        for (unsigned threads : {1u, 2u, 0u})
            EXPECT_EQ(engineLayers(points, threads), expected) << c.name << ", threads " << threads;
    }
}

// One triangulation per block with a margin, its hull's points candidates
// throughout: cuts through grids, lines and circles, a far point that
// stretches its block, blocks of a few points and of one line each.
TEST(PlaneLayers, TriangulationBlocksChangeNoLayer) {
    const std::vector<Case> cases = {
        {"random, two decimals", [] { return withCopies(uniform(kLarge / 4, 31, 2)); }},
        {"decimal grid", [] { return grid(int(kLarge / 200), 50, 0.1, -0.7); }},
        {"decimal line", [] { return collinear(kLarge / 4, 32, true); }},
        {"cocircular integers", [] { return cocircular(325, kLargeInner / 2); }},
        {"far point beside a cluster", [] {
             std::vector<PlanePoint> points = uniform(kLarge / 4, 33, 3);
             points.push_back({1e100, -1e99});
             return points;
         }},
        {"lines far apart", [] {
             // Each line spans less than 3500 in x and starts 1e6 after the one before, so the
             // gaps dwarf the lines. All the sums are exact integers, which keeps each line
             // straight.
             std::vector<PlanePoint> points;
             for (int line = 0; line < 4; ++line)
                 for (const PlanePoint& p : collinear(kLarge / 16, 34 + uint64_t(line), false))
                     points.push_back({p.x + 1e6 * line, p.y});
             return points;
         }},
    };
    for (const Case& c : cases) {
        std::vector<PlanePoint> points = c.make();
        std::vector<uint32_t> expected = layers_check::monotoneChainPlaneLayers(points);
        // engineLayers takes no block count, so the rows are built here, once for both counts.
        std::vector<double> rows = rowsOf(points);
        for (size_t blocks : {4u, 32u}) {
            hullpeel::LayerOptions options;
            EXPECT_EQ(hullpeel::convexLayersTuned(hullpeel::PointRows{rows, 2}, options, {{}, blocks}), expected)
                << c.name << ", " << blocks << " blocks";
        }
    }
}

// qhull's 2-d hulls are exact on generic points; a collinear remainder is
// refused, naming its layer.
TEST(PlaneLayers, QhullEngine) {
    // Full doubles rather than decimals, to keep the points generic for qhull's floating-point
    // hulls.
    std::vector<PlanePoint> points = uniform(kSmall * 5, 21);
    EXPECT_EQ(engineLayers(points, 0, hullpeel::LayerEngine::qhull), layers_check::monotoneChainPlaneLayers(points));
    std::vector<PlanePoint> line = collinear(20, 22, false);
    // The very first hull is already flat, hence layer 0 in the refusal. An exception of another
    // type is not caught here and fails the test.
    try {
        engineLayers(line, 0, hullpeel::LayerEngine::qhull);
        ADD_FAILURE() << "a collinear set was hulled";
    } catch (const hullpeel::QhullRefusal& refusal) {
        EXPECT_EQ(refusal.layer, 0u);
        EXPECT_NE(refusal.code, 0);
        EXPECT_EQ(refusal.message.rfind("QH", 0), 0u) << refusal.message;
    }
    // Two points are collinear as well, yet they must come back as one layer and not as a refusal.
    EXPECT_EQ(engineLayers({{1, 2}, {-1, 2}}, 0, hullpeel::LayerEngine::qhull), (std::vector<uint32_t>{0, 0}));
}

}  // namespace
