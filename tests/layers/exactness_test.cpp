// The exact engine against judges that share no code with it: a peel in
// exact integer arithmetic for small sets, one with CGAL's exact
// constructions kernel for larger ones, on every degenerate family under
// every transform, with one thread, two and all.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <string>
#include <vector>

#include "degenerate_sets.h"
#include "engine_checks.h"
#include "epeck_reference.h"
#include "hullpeel/convex_layers.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;
using layers_check::asPoints;
using layers_check::firstDifference;

// The sanitizer build is many times slower; it runs smaller sets.
#ifdef HULLPEEL_SANITIZE
const std::vector<size_t> kSmall = {10, 40};
const std::vector<uint64_t> kSeeds = {1};
constexpr size_t kLarge = 300;
constexpr size_t kLargeTransformed = 100;
#else
const std::vector<size_t> kSmall = {10, 25, 60};
const std::vector<uint64_t> kSeeds = {1, 2};
constexpr size_t kLarge = 2000;
constexpr size_t kLargeTransformed = 300;
#endif

std::vector<uint32_t> engineLayers(const std::vector<PlainPoint>& points, unsigned threads) {
    hullpeel::LayerOptions options;
    options.engine = hullpeel::LayerEngine::exact;
    options.threads = threads;
    return hullpeel::convexLayers(asPoints(points), options);
}


// Mismatches are gathered, so one broken family does not hide the others
// nor flood the log.
struct Mismatches {
    std::vector<std::string> lines;
    void check(const std::string& label, const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
               const std::vector<PlainPoint>& points) {
        std::string d = firstDifference(got, want, points);
        if (!d.empty())
            lines.push_back(label + ": " + d);
    }
    std::string report() const {
        std::string out = std::to_string(lines.size()) + " mismatches";
        for (size_t i = 0; i < lines.size() && i < 25; ++i)
            out += "\n  " + lines[i];
        return out;
    }
};

std::string label(const std::string& family, const std::string& transform, size_t count, uint64_t seed) {
    return family + " " + transform + " " + std::to_string(count) + " points, seed " + std::to_string(seed);
}

struct HandCase {
    const char* name;
    std::vector<PlainPoint> points;
    std::vector<uint32_t> layers;
};

std::vector<HandCase> handCases() {
    std::vector<HandCase> cases = {
        {"one point", {{1, 2, 3}}, {0}},
        {"two points and a copy with -0", {{0, 0, 0}, {-0.0, 0, -0.0}, {1, 1, 1}}, {0, 0, 0}},
        {"triangle", {{0.1, 0, 0}, {0, 0.2, 0}, {0, 0, 0.3}}, {0, 0, 0}},
        {"three on a line, the middle one last", {{0.1, 0.1, 0.1}, {0.3, 0.3, 0.3}, {0.2, 0.2, 0.2}}, {0, 0, 1}},
        {"five on a line", {{2, 4, 6}, {0, 0, 0}, {3, 6, 9}, {4, 8, 12}, {1, 2, 3}}, {2, 0, 1, 0, 1}},
        {"square, its edge midpoints and centre, flat",
         {{0, 0, 0.5}, {1, 0, 0.5}, {2, 0, 0.5}, {2, 1, 0.5}, {2, 2, 0.5}, {1, 2, 0.5}, {0, 2, 0.5}, {0, 1, 0.5},
          {1, 1, 0.5}},
         {0, 1, 0, 1, 0, 1, 0, 1, 2}},
        {"tetrahedron around a point", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {1, 1, 1}}, {0, 0, 0, 0, 1}},
        {"four points on a plane and one above",
         {{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}, {0.5, 0.5, 1}}, {0, 0, 0, 0, 0}},
        {"square pyramid with its base centre", {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}, {1, 1, 0}},
         {0, 0, 0, 0, 0, 1}},
        // Three points off the line peel first with its two ends; the
        // three left on the line are a collinear remainder.
        {"five on a line among three others",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {0, 19, 15}, {-93, 111, -27}, {3, 0, 0}, {4, 0, 0}, {-43, -22, -57}},
         {0, 1, 2, 0, 0, 1, 0, 0}},
        {"six on a line among three others",
         {{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {0, 19, 15}, {-93, 111, -27},
          {-43, -22, -57}},
         {0, 1, 2, 2, 1, 0, 0, 0, 0}},
    };
    // 0.1, 0.2, 0.3 are no even steps as doubles, but the set is still a
    // product of three values on each axis: a point's layer is the number
    // of its coordinates at the middle value.
    HandCase grid{"3 x 3 x 3 grid of 0.1, 0.2, 0.3", {}, {}};
    const double v[3] = {0.1, 0.2, 0.3};
    for (int i = 0; i < 27; ++i) {
        grid.points.push_back({v[i % 3], v[i / 3 % 3], v[i / 9]});
        grid.layers.push_back(static_cast<uint32_t>((i % 3 == 1) + (i / 3 % 3 == 1) + (i / 9 == 1)));
    }
    cases.push_back(grid);
    // A cube, two copies of its centre and of a corner, one written "1.0".
    HandCase cube{"cube and centre with copies", {}, {}};
    for (int i = 0; i < 8; ++i) {
        cube.points.push_back({double(i & 1), double(i >> 1 & 1), double(i >> 2)});
        cube.layers.push_back(0);
    }
    cube.points.push_back({0.5, 0.5, 0.5});
    cube.points.push_back({std::strtod("1.0", nullptr), 1, 1});
    cube.points.push_back({0.5, 0.5, std::strtod("5e-1", nullptr)});
    cube.layers.insert(cube.layers.end(), {1, 0, 1});
    cases.push_back(cube);
    return cases;
}

TEST(LayerJudges, HandCases) {
    for (const HandCase& c : handCases()) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(layers_check::rationalLayers(c.points), c.layers);
        EXPECT_EQ(layers_check::epeckLayers(c.points), c.layers);
    }
}

TEST(ExactLayers, HandCases) {
    for (const HandCase& c : handCases()) {
        SCOPED_TRACE(c.name);
        for (unsigned threads : {1u, 2u, 0u})
            EXPECT_EQ(engineLayers(c.points, threads), c.layers) << threads << " threads";
    }
}

// The two judges on every family and transform: they decide a point
// by different means (a half-space search in integers, hull facets in
// CGAL), so a fault in one shows here.
TEST(LayerJudges, AgreeOnEveryFamily) {
    Mismatches mismatches;
    for (const std::string& family : layers_check::familyNames())
        for (const std::string& transform : layers_check::transformNames())
            for (size_t count : {size_t{12}, size_t{45}}) {
                std::vector<PlainPoint> points = layers_check::degenerateSet(family, count, 11, transform);
                mismatches.check(label(family, transform, count, 11), layers_check::rationalLayers(points),
                                 layers_check::epeckLayers(points), points);
            }
    EXPECT_TRUE(mismatches.lines.empty()) << mismatches.report();
}

TEST(LayerJudges, ExtremeTest) {
    // The centre of a face, of an edge, and a corner; a copy of the point
    // does not hide it.
    std::vector<PlainPoint> cube;
    for (int i = 0; i < 8; ++i)
        cube.push_back({double(i & 1), double(i >> 1 & 1), double(i >> 2)});
    cube.push_back({0.5, 0.5, 0});
    cube.push_back({0.5, 0, 0});
    cube.push_back({1, 1, 1});
    EXPECT_TRUE(layers_check::rationalIsExtreme(cube, 0));
    EXPECT_FALSE(layers_check::rationalIsExtreme(cube, 8));
    EXPECT_FALSE(layers_check::rationalIsExtreme(cube, 9));
    EXPECT_TRUE(layers_check::rationalIsExtreme(cube, 10));
    // Just off the face by the smallest step a double has there.
    cube[8].z = -std::ldexp(1.0, -1074);
    EXPECT_TRUE(layers_check::rationalIsExtreme(cube, 8));
}

TEST(ExactLayers, EqualTheRationalReferenceOnSmallSets) {
    Mismatches mismatches;
    for (const std::string& family : layers_check::familyNames())
        for (const std::string& transform : layers_check::transformNames())
            for (size_t count : kSmall)
                for (uint64_t seed : kSeeds) {
                    std::vector<PlainPoint> points = layers_check::degenerateSet(family, count, seed, transform);
                    std::vector<uint32_t> want = layers_check::rationalLayers(points);
                    for (unsigned threads : {1u, 2u, 0u})
                        mismatches.check(label(family, transform, count, seed) + ", " + std::to_string(threads) +
                                             " threads",
                                         engineLayers(points, threads), want, points);
                }
    EXPECT_TRUE(mismatches.lines.empty()) << mismatches.report();
}

TEST(ExactLayers, EqualTheEpeckReferenceOnLargerSets) {
    Mismatches mismatches;
    for (const std::string& family : layers_check::familyNames())
        for (const std::string& transform : layers_check::transformNames()) {
            size_t count = transform == "none" ? kLarge : kLargeTransformed;
            std::vector<PlainPoint> points = layers_check::degenerateSet(family, count, 3, transform);
            std::vector<uint32_t> want = layers_check::epeckLayers(points);
            for (unsigned threads : {1u, 2u, 0u})
                mismatches.check(label(family, transform, count, 3) + ", " + std::to_string(threads) + " threads",
                                 engineLayers(points, threads), want, points);
        }
    EXPECT_TRUE(mismatches.lines.empty()) << mismatches.report();
}

// Scaling by a power of two changes no orientation, so no layer.
TEST(ExactLayers, PowerOfTwoScalingChangesNoLayer) {
    Mismatches mismatches;
    for (const std::string& family : layers_check::familyNames()) {
        std::vector<PlainPoint> points = layers_check::degenerateSet(family, kLargeTransformed, 4);
        std::vector<uint32_t> unscaled = engineLayers(points, 0);
        for (int exponent : {-500, 600, -900, 900}) {
            std::vector<PlainPoint> scaled = layers_check::scaledByPowerOfTwo(points, exponent);
            mismatches.check(family + " times 2^" + std::to_string(exponent), engineLayers(scaled, 0), unscaled,
                             scaled);
        }
    }
    EXPECT_TRUE(mismatches.lines.empty()) << mismatches.report();
}

}  // namespace
