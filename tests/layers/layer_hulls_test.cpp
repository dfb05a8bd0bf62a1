// layerHulls against the exact references: its layers are the peel's, and
// its meshes are each layer's hull (mesh_check.h), on every degenerate
// family under every transform, and on a few sets whose hulls are known.
#include <gtest/gtest.h>

#include <algorithm>
#include <stdexcept>
#include <string>
#include <vector>

#include "degenerate_sets.h"
#include "engine_checks.h"
#include "epeck_reference.h"
#include "hullpeel/layer_hulls.h"
#include "mesh_check.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;
using layers_check::asPoints;

#ifdef HULLPEEL_SANITIZE
// Each size here is run for every family under every transform, with an exact judge each time, so
// one more entry adds families times transforms runs.
const std::vector<size_t> kSmall = {10, 40};
constexpr size_t kMedium = 300;
#else
const std::vector<size_t> kSmall = {10, 25, 60};
// Used by two tests: one judged by epeckLayers, the other comparing runs under different thread
// counts with no judge.
constexpr size_t kMedium = 2000;
#endif


hullpeel::LayerHulls hullsOf(const std::vector<PlainPoint>& points, unsigned threads = 0) {
    hullpeel::LayerOptions options;
    options.threads = threads;
    return hullpeel::layerHulls(asPoints(points), options);
}

// Empty when nothing is wrong, so callers test for "" or collect the text. The layers are compared
// first because meshFaults is handed the reference's layers: past this point they are also the
// ones the hulls carry.
std::string faultsOf(const std::vector<PlainPoint>& points, const std::vector<uint32_t>& reference,
                     const hullpeel::LayerHulls& hulls) {
    if (hulls.layers != reference)
        return "layers differ from the reference's";
    return layers_check::meshFaults(points, reference,
                                    {hulls.triangles, hulls.triangleLayers, hulls.segments, hulls.segmentLayers});
}

// Failures are gathered over all combinations, so one bad set does not hide the others. The
// message calls failures.front(), which is safe on an empty list because gtest evaluates the
// streamed part only when the expectation fails.
TEST(LayerHulls, EveryFamilyUnderEveryTransformHasEachLayersHull) {
    std::vector<std::string> failures;
    for (const std::string& family : layers_check::familyNames())
        for (const std::string& transform : layers_check::transformNames())
            for (size_t count : kSmall) {
                // The rows go in as generated, with no distinct() pass, so any repeated rows reach
                // layerHulls and the judge alike.
                std::vector<PlainPoint> points = layers_check::degenerateSet(family, count, 7, transform);
                std::string faults = faultsOf(points, layers_check::rationalLayers(points), hullsOf(points));
                if (!faults.empty())
                    failures.push_back(family + " " + transform + " " + std::to_string(count) + ": " + faults);
            }
    EXPECT_TRUE(failures.empty()) << failures.size() << " sets fail, first:\n" << failures.front();
}

TEST(LayerHulls, EveryFamilyAtMediumSizeHasEachLayersHull) {
    std::vector<std::string> failures;
    for (const std::string& family : layers_check::familyNames()) {
        std::vector<PlainPoint> points = layers_check::degenerateSet(family, kMedium, 3);
        std::string faults = faultsOf(points, layers_check::epeckLayers(points), hullsOf(points));
        if (!faults.empty())
            failures.push_back(family + ": " + faults);
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " sets fail, first:\n" << failures.front();
}

// Sets whose meshes are known by hand: how many triangles and segments
// each layer has.
struct KnownCase {
    const char* name;
    std::vector<PlainPoint> points;
    // Indexed by layer, and its length is the number of layers expected: a layer that is a single
    // point still needs its 0 here and in segmentsPerLayer.
    std::vector<size_t> trianglesPerLayer;
    std::vector<size_t> segmentsPerLayer;
};

TEST(LayerHulls, KnownSetsHaveTheirTrianglesAndSegments) {
    // A flat layer is triangulated once, not once per side: the hexagon's 6 corners give 6 - 2 = 4
    // triangles. On the line, the points are 0 to 4 times (1, 2, 3): the ends 0 and 4 make the
    // first segment, 1 and 3 the second, and 2 is left alone, hence {1, 1, 0}.
    const std::vector<KnownCase> cases = {
        {"one point", {{1, 2, 3}}, {0}, {0}},
        {"two points", {{1, 2, 3}, {4, 5, 6}}, {0}, {1}},
        {"a triangle", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}}, {1}, {0}},
        {"tetrahedron around a point", {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {1, 1, 1}}, {4, 0}, {0, 0}},
        // Six square faces, each cut in two; the centre is alone inside.
        {"cube and its centre",
         {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1}, {1, 1, 1}, {0.5, 0.5, 0.5}},
         {12, 0},
         {0, 0}},
        {"flat hexagon around a segment",
         {{2, 0, 0}, {1, 2, 0}, {-1, 2, 0}, {-2, 0, 0}, {-1, -2, 0}, {1, -2, 0}, {-0.5, 0, 0}, {0.5, 0, 0}},
         {4, 0},
         {0, 1}},
        {"five on a line", {{2, 4, 6}, {0, 0, 0}, {3, 6, 9}, {4, 8, 12}, {1, 2, 3}}, {0, 0, 0}, {1, 1, 0}},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(c.name);
        hullpeel::LayerHulls hulls = hullsOf(c.points);
        EXPECT_EQ(faultsOf(c.points, layers_check::rationalLayers(c.points), hulls), "");
        // Counters start at zero, one per expected layer. The at() below throws on a layer number
        // beyond them, so an unexpected extra layer fails the test instead of writing out of
        // bounds.
        std::vector<size_t> triangles(c.trianglesPerLayer.size()), segments(c.segmentsPerLayer.size());
        for (uint32_t k : hulls.triangleLayers)
            ++triangles.at(k);
        for (uint32_t k : hulls.segmentLayers)
            ++segments.at(k);
        EXPECT_EQ(triangles, c.trianglesPerLayer);
        EXPECT_EQ(segments, c.segmentsPerLayer);
    }
}

TEST(LayerHulls, CopiesAreNamedByTheirFirstRow) {
    // Rows 4 to 7 repeat rows 0 to 3, -0.0 for 0.0 in row 4.
    std::vector<PlainPoint> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1},
                                      {-0.0, 0, -0.0}, {1, 0, 0}, {0, 1, 0}, {0, 0, 1}};
    hullpeel::LayerHulls hulls = hullsOf(points);
    EXPECT_EQ(faultsOf(points, layers_check::rationalLayers(points), hulls), "");
    // Eight rows but four distinct points: one tetrahedron, so four triangles and none added by
    // the copies. Without this count the loop below would pass on an empty mesh.
    ASSERT_EQ(hulls.triangles.size(), 4u);
    for (const auto& t : hulls.triangles)
        EXPECT_TRUE(std::all_of(t.begin(), t.end(), [](uint32_t r) { return r < 4; }));
}

TEST(LayerHulls, TheSameWhateverTheThreadCount) {
    std::vector<PlainPoint> points = layers_check::degenerateSet("grid", kMedium, 5);
    hullpeel::LayerHulls one = hullsOf(points, 1), two = hullsOf(points, 2), all = hullsOf(points, 0);
    // Whole arrays are compared, so the order of the triangles and of the corners within each must
    // match too, not just the set of faces.
    for (const hullpeel::LayerHulls* other : {&two, &all}) {
        EXPECT_EQ(one.layers, other->layers);
        EXPECT_EQ(one.triangles, other->triangles);
        EXPECT_EQ(one.triangleLayers, other->triangleLayers);
        EXPECT_EQ(one.segments, other->segments);
        EXPECT_EQ(one.segmentLayers, other->segmentLayers);
    }
}

TEST(LayerHulls, ReportsHullingAfterThePeelAndStopsWithTheCallbacksException) {
    std::vector<hullpeel::Point3> points = asPoints(layers_check::degenerateSet("slab", 500, 2));
    std::vector<hullpeel::Phase> phases;
    hullpeel::LayerOptions options;
    options.progress = [&](const hullpeel::Progress& p) { phases.push_back(p.phase); };
    hullpeel::layerHulls(points, options);
    auto hulling = std::find(phases.begin(), phases.end(), hullpeel::Phase::hulling);
    // Must hold before going on: with no hulling report the range from hulling to the end would be
    // empty, and the last check would pass on nothing.
    ASSERT_NE(hulling, phases.end());
    EXPECT_TRUE(std::all_of(phases.begin(), hulling, [](hullpeel::Phase p) { return p != hullpeel::Phase::hulling; }));
    // The search ends at hulling, so that iterator, not phases.end(), is what find returns when no
    // peeling report came first.
    EXPECT_NE(std::find(phases.begin(), hulling, hullpeel::Phase::peeling), hulling);
    EXPECT_TRUE(std::all_of(hulling, phases.end(), [](hullpeel::Phase p) { return p == hullpeel::Phase::hulling; }));

    // A type of its own, unrelated to std::exception: the expectation is met only if the
    // callback's exception leaves layerHulls with its type intact.
    struct Stop {};
    options.progress = [](const hullpeel::Progress& p) {
        if (p.phase == hullpeel::Phase::hulling)
            throw Stop{};
    };
    EXPECT_THROW(hullpeel::layerHulls(points, options), Stop);
}

TEST(LayerHulls, EmptyInputAndNonFinitePoints) {
    hullpeel::LayerHulls empty = hullpeel::layerHulls({});
    EXPECT_TRUE(empty.layers.empty() && empty.triangles.empty() && empty.segments.empty());
    // Only the last row has a NaN, so the row reported must be 3, counted from zero.
    std::vector<hullpeel::Point3> points = {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {0, 0, std::numeric_limits<double>::quiet_NaN()}};
    // A try block rather than EXPECT_THROW, since the exception's row is checked as well;
    // ADD_FAILURE is reached only if the call returns.
    try {
        hullpeel::layerHulls(points);
        ADD_FAILURE() << "no exception";
    } catch (const hullpeel::NonFinitePoint& e) {
        EXPECT_EQ(e.row, 3u);
    }
}

}  // namespace
