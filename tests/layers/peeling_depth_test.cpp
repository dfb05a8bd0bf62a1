// peelingDepth against the exact references: the data points' own depths
// are their layers plus one; queries made to sit on faces, on edges, at
// corners, one ulp off them, far away and in copies have the depth the
// rational reference finds (rational_reference.h), on every degenerate
// family under every transform.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "degenerate_sets.h"
#include "engine_checks.h"
#include "epeck_reference.h"
#include "far_point_sets.h"
#include "hullpeel/layer_hulls.h"
#include "hullpeel/peeling_depth.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;
using layers_check::asPoints;
using layers_check::firstDifference;

#ifdef HULLPEEL_SANITIZE
// One test reads kSmall[1] and kSmall.back(), so the list needs at least two sizes. These sets go
// to the rational reference under every transform.
const std::vector<size_t> kSmall = {10, 40};
constexpr size_t kMedium = 300;
constexpr size_t kQueriesPerSet = 60;
constexpr size_t kFarData = 60;
#else
const std::vector<size_t> kSmall = {10, 25, 60};
// Sets of this size are peeled by the epeck reference instead of the rational one, and without a
// transform. The test that also asks for reference depths takes a quarter of it, 500 points.
constexpr size_t kMedium = 2000;
// The count handed to queriesAbout, which adds its fixed extras on top: 150 gives 112 picks near
// the hulls, 38 in the box, then 12 or 13 more.
constexpr size_t kQueriesPerSet = 150;
constexpr size_t kFarData = 120;
#endif


// Answers come back in the order of the queries, which is what lets the tests compare them row by
// row with a reference. Zero threads asks for all of them.
std::vector<uint32_t> depthsOf(const std::vector<PlainPoint>& data, const std::vector<PlainPoint>& queries,
                               unsigned threads = 0) {
    hullpeel::LayerOptions options;
    options.threads = threads;
    return hullpeel::peelingDepth(asPoints(data), asPoints(queries), options);
}


// Layers count from 0 at the outermost hull, while depth 0 means outside every hull, so a point of
// layer k has depth k + 1. The argument is a copy, so the caller's layers keep their numbering.
std::vector<uint32_t> plusOne(std::vector<uint32_t> layers) {
    for (uint32_t& k : layers)
        ++k;
    return layers;
}

// Divides each coordinate before adding, so that huge coordinates cannot overflow the sum: two
// values of 1.5e308 give 0.75e308 twice, where adding first would give infinity. The result is
// rounded, which is enough for a centre that only sets the direction of a nudge. An empty set
// gives the origin.
PlainPoint mean(const std::vector<PlainPoint>& ps) {
    PlainPoint m{0, 0, 0};
    for (const PlainPoint& p : ps)
        m = {m.x + p.x / double(ps.size()), m.y + p.y / double(ps.size()), m.z + p.z / double(ps.size())};
    return m;
}

// One ulp further from `centre` in every coordinate that differs from it
// (`away`), or one ulp nearer.
PlainPoint nudged(const PlainPoint& p, const PlainPoint& centre, bool away) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto step = [&](double v, double c) {
        // A coordinate level with the centre has no outward side, so it stays; a flat set whose
        // mean lies exactly in its plane keeps its nudged points in that plane.
        if (v == c)
            return v;
        // Equality of the two flags picks the side: for v = 3, c = 5 and away true, (v > c) is
        // false, so the step goes towards -inf, away from 5. With away false the same point steps
        // up towards 5.
        return std::nextafter(v, (v > c) == away ? inf : -inf);
    };
    return {step(p.x, centre.x), step(p.y, centre.y), step(p.z, centre.z)};
}

// Queries on and about the hulls: corners, the middles of mesh edges and
// triangles, each also one ulp outward and inward, random points of the
// box around the data, points far away, and copies. The meshes only
// choose where to look; the reference judges every query.
std::vector<PlainPoint> queriesAbout(const std::vector<PlainPoint>& data, size_t count, uint64_t seed) {
    // Needs at least one data point, since the box below starts from data[0].
    hullpeel::LayerHulls hulls = hullpeel::layerHulls(asPoints(data));
    std::vector<PlainPoint> near;
    auto at = [&](uint32_t row) { return data[row]; };
    auto middle = [](const PlainPoint& a, const PlainPoint& b) {
        // Halves before adding, so the sum of two huge coordinates stays finite. Rounding may
        // leave the middle slightly off the edge, which does no harm because the expected depth is
        // computed for the rounded point.
        return PlainPoint{a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5, a.z * 0.5 + b.z * 0.5};
    };
    for (const auto& t : hulls.triangles) {
        near.push_back(at(t[0]));
        near.push_back(middle(at(t[0]), at(t[1])));
        PlainPoint a = at(t[0]), b = at(t[1]), c = at(t[2]);
        near.push_back({(a.x + b.x + c.x) / 3, (a.y + b.y + c.y) / 3, (a.z + b.z + c.z) / 3});
    }
    for (const auto& s : hulls.segments) {
        near.push_back(at(s[0]));
        near.push_back(middle(at(s[0]), at(s[1])));
    }
    // Adding the data itself keeps the pool filled for every non-empty set, even where the hulls
    // give no triangle or segment, as with a single point.
    for (const PlainPoint& p : data)
        near.push_back(p);
    PlainPoint centre = mean(data);
    std::mt19937_64 rng(seed);
    std::vector<PlainPoint> queries;
    // Three quarters of the count come from the pool, rounded down; the box fills up the rest. For
    // 60 that is 45 and 15.
    while (queries.size() < count * 3 / 4 && !near.empty()) {
        const PlainPoint& p = near[rng() % near.size()];
        switch (rng() % 3) {
        case 0:
            queries.push_back(p);
            break;
        case 1:
            queries.push_back(nudged(p, centre, true));
            break;
        default:
            queries.push_back(nudged(p, centre, false));
        }
    }
    PlainPoint low = data[0], high = data[0];
    for (const PlainPoint& p : data) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), std::min(low.z, p.z)};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), std::max(high.z, p.z)};
    }
    // Reaches a tenth of the box's side past each face, so some queries fall outside. Where the
    // data is flat, high equals low and the coordinate stays exactly on the plane, whatever is
    // drawn.
    std::uniform_real_distribution<double> unit(-0.1, 1.1);
    while (queries.size() < count) {
        queries.push_back({low.x + (high.x - low.x) * unit(rng), low.y + (high.y - low.y) * unit(rng),
                           low.z + (high.z - low.z) * unit(rng)});
    }
    // These come after the count is filled, so each set gets them: a point far outside ordinary
    // data, and the origin with mixed signs of zero, which must compare equal to plain zeros.
    queries.push_back({1e300, -1e300, 1e300});
    queries.push_back({-0.0, 0.0, -0.0});
    // Scaling by a power of two goes far out along the ray from the origin through the centre.
    // With coordinates near 1e300 the product overflows to infinity, and a non-finite query would
    // make peelingDepth throw, hence the check.
    PlainPoint far{centre.x * 0x1p100, centre.y * 0x1p100, centre.z * 0x1p100};
    if (std::isfinite(far.x) && std::isfinite(far.y) && std::isfinite(far.z))
        queries.push_back(far);
    // Ten copies of the first queries, so equal queries occur far apart in the input. Passing
    // push_back an element of the same vector is allowed, even when it reallocates.
    for (size_t i = 0; i < 10 && i < queries.size(); ++i)
        queries.push_back(queries[i]);
    return queries;
}

TEST(PeelingDepth, DataPointsAreOneDeeperThanTheirLayer) {
    std::vector<std::string> failures;
    for (const std::string& family : layers_check::familyNames()) {
        for (const std::string& transform : layers_check::transformNames())
            for (size_t count : kSmall) {
                std::vector<PlainPoint> points = layers_check::degenerateSet(family, count, 11, transform);
                // Each point is its own query, so it must be found on the boundary of its own
                // layer and not one layer further out or in. firstDifference returns an empty
                // string when the two lists agree.
                std::string d = firstDifference(depthsOf(points, points), plusOne(layers_check::rationalLayers(points)), points, "depth");
                if (!d.empty())
                    failures.push_back(family + " " + transform + " " + std::to_string(count) + ": " + d);
            }
        std::vector<PlainPoint> points = layers_check::degenerateSet(family, kMedium, 12);
        std::string d = firstDifference(depthsOf(points, points), plusOne(layers_check::epeckLayers(points)), points, "depth");
        if (!d.empty())
            failures.push_back(family + " " + std::to_string(kMedium) + ": " + d);
    }
    // The streamed operands are evaluated only when the expectation fails, so front() is not
    // called on an empty list. Collecting failures first shows how many sets fail instead of
    // stopping at one.
    EXPECT_TRUE(failures.empty()) << failures.size() << " sets fail, first: " << failures.front();
}

TEST(PeelingDepth, QueriesOnAndAboutTheHullsHaveTheReferencesDepth) {
    std::vector<std::string> failures;
    for (const std::string& family : layers_check::familyNames())
        for (const std::string& transform : layers_check::transformNames())
            for (size_t count : {kSmall[1], kSmall.back()}) {
                std::vector<PlainPoint> points = layers_check::degenerateSet(family, count, 13, transform);
                std::vector<PlainPoint> queries = queriesAbout(points, kQueriesPerSet, count);
                // The reference peels the data first and then locates the queries in those layers,
                // so nothing from the engine's hulls enters the expected depths.
                std::vector<uint32_t> want =
                    layers_check::rationalDepths(points, layers_check::rationalLayers(points), queries);
                std::string d = firstDifference(depthsOf(points, queries), want, queries, "depth");
                if (!d.empty())
                    failures.push_back(family + " " + transform + " " + std::to_string(count) + ": " + d);
            }
    EXPECT_TRUE(failures.empty()) << failures.size() << " sets fail, first: " << failures.front();
}

TEST(PeelingDepth, QueriesAgainstMediumSetsHaveTheReferencesDepth) {
    std::vector<std::string> failures;
    for (const std::string& family : layers_check::familyNames()) {
        std::vector<PlainPoint> points = layers_check::degenerateSet(family, kMedium / 4, 14);
        std::vector<PlainPoint> queries = queriesAbout(points, kQueriesPerSet / 3, 5);
        // The two references share the work here: epeck gives the layers, and the rational one
        // finds each query's depth in them.
        std::vector<uint32_t> want = layers_check::rationalDepths(points, layers_check::epeckLayers(points), queries);
        std::string d = firstDifference(depthsOf(points, queries), want, queries, "depth");
        if (!d.empty())
            failures.push_back(family + ": " + d);
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " sets fail, first: " << failures.front();
}

// Far data points and far queries: the queries' order follows quantiles
// and the filters scale, and neither may change a depth. Each far set
// (far_point_sets.h) with queries about its hulls, queries near its
// far points, and queries far from everything.
TEST(PeelingDepth, FarPointSetsHaveTheReferencesDepth) {
    std::vector<std::string> failures;
    for (const std::string& name : layers_check::farSetNames()) {
        std::vector<PlainPoint> points = layers_check::farSet(name, kFarData, 6);
        std::vector<PlainPoint> queries = queriesAbout(points, kQueriesPerSet, 8);
        // Between each point of another magnitude than the median's and a
        // point of the cluster: halfway, and one ulp inside the far point.
        auto magnitude = [](const PlainPoint& p) { return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}); };
        // A separate list, because nth_element reorders what it is given and the points must keep
        // their rows.
        std::vector<double> magnitudes;
        for (const PlainPoint& p : points)
            magnitudes.push_back(magnitude(p));
        std::nth_element(magnitudes.begin(), magnitudes.begin() + magnitudes.size() / 2, magnitudes.end());
        const double median = magnitudes[magnitudes.size() / 2];
        // Taken as a point of the cluster by its position. Were it a far one, the queries would
        // only look elsewhere; the reference would still judge them.
        const PlainPoint& inCluster = points[points.size() / 3];
        for (const PlainPoint& p : points)
            if (magnitude(p) > 1e3 * median || magnitude(p) < 1e-3 * median) {
                queries.push_back(nudged(p, inCluster, false));
                queries.push_back(
                    {p.x * 0.5 + inCluster.x * 0.5, p.y * 0.5 + inCluster.y * 0.5, p.z * 0.5 + inCluster.z * 0.5});
            }
        // Each goes into the middle of the list as it then stands, so far queries sit among
        // ordinary ones and a depth written to the wrong row would show. The expected depths must
        // be computed after these insertions, to match the final order.
        for (PlainPoint far : {PlainPoint{1e100, 0.5, 0.5}, PlainPoint{-1e6, 1e6, 0}, PlainPoint{1e300, 1e300, 1e300},
                               PlainPoint{1e-300, -1e-300, 1e-300}})
            queries.insert(queries.begin() + static_cast<std::ptrdiff_t>(queries.size() / 2), far);
        std::vector<uint32_t> want =
            layers_check::rationalDepths(points, layers_check::rationalLayers(points), queries);
        std::string d = firstDifference(depthsOf(points, queries), want, queries, "depth");
        if (!d.empty())
            failures.push_back(name + ": " + d);
    }
    EXPECT_TRUE(failures.empty()) << failures.size() << " sets fail, first: " << failures.front();
}

// Hand-made cases, each also checked by the reference.
struct KnownCase {
    const char* name;
    std::vector<PlainPoint> data;
    std::vector<PlainPoint> queries;
    // One depth per query, in the same order. Points on a hull's face, edge or corner count as
    // inside it.
    std::vector<uint32_t> depths;
};

TEST(PeelingDepth, KnownCases) {
    // The far face is x + y + z = 4, so (1, 1, 1) lies inside and forms the second layer, depth 2.
    // The query (1, 1, 2) lies on that face, depth 1. With 2.0000000000000004 it is outside, yet
    // the sum in doubles rounds back to 4, so only an exact decision gives 0.
    const std::vector<PlainPoint> tetrahedron = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {1, 1, 1}};
    const std::vector<KnownCase> cases = {
        {"tetrahedron around a point: the point, inside, on an edge, on a face, a corner as -0.0, outside",
         tetrahedron,
         {{1, 1, 1}, {0.5, 0.5, 0.5}, {2, 2, 0}, {1, 1, 2}, {-0.0, 0, -0.0}, {3, 3, 0}, {1, 1, 2.0000000000000004}},
         {2, 1, 1, 1, 1, 0, 0}},
        {"one point: itself, and one ulp off", {{1, 1, 1}}, {{1, 1, 1}, {1, 1, 1.0000000000000002}}, {1, 0}},
        {"five on a line: on it, between, past an end, off it",
         {{0, 0, 0}, {1, 2, 3}, {2, 4, 6}, {3, 6, 9}, {4, 8, 12}},
         {{2, 4, 6}, {1.5, 3, 4.5}, {0.5, 1, 1.5}, {5, 10, 15}, {2, 4, 6.000000000000001}},
         {3, 2, 1, 0, 0}},
        {"a flat square and its centre: the centre, a side, a corner, above it",
         {{0, 0, 1}, {2, 0, 1}, {2, 2, 1}, {0, 2, 1}, {1, 1, 1}},
         {{1, 1, 1}, {1, 0, 1}, {2, 2, 1}, {1, 1, 1.0000000000000002}},
         {2, 1, 1, 0}},
        {"no data", {}, {{0, 0, 0}}, {0}},
    };
    for (const KnownCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Both the engine and the reference are held to the numbers written by hand, so a mistake
        // in the reference cannot pass as agreement.
        EXPECT_EQ(depthsOf(c.data, c.queries), c.depths);
        EXPECT_EQ(layers_check::rationalDepths(c.data, layers_check::rationalLayers(c.data), c.queries), c.depths);
    }
    EXPECT_TRUE(depthsOf(tetrahedron, {}).empty());
}

TEST(PeelingDepth, TheSameWhateverTheThreadCount) {
    std::vector<PlainPoint> points = layers_check::degenerateSet("terraces", kMedium, 6);
    std::vector<PlainPoint> queries = queriesAbout(points, 5000, 1);
    // The run on one thread is the yardstick; the others must match it exactly, row for row.
    std::vector<uint32_t> one = depthsOf(points, queries, 1);
    EXPECT_EQ(depthsOf(points, queries, 2), one);
    EXPECT_EQ(depthsOf(points, queries, 0), one);
}

TEST(PeelingDepth, ANonFiniteQueryStopsTheRunBeforeAnyWork) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (const hullpeel::Point3& bad : {hullpeel::Point3{nan, 0, 0}, {0, inf, 0}, {0, 0, -inf}}) {
        // The data has a bad row too, yet the exception expected below is the one for queries: a
        // bad query takes precedence over a bad point.
        std::vector<hullpeel::Point3> data = {{0, 0, 0}, {1, 0, 0}, {nan, 0, 0}};
        std::vector<hullpeel::Point3> queries = {{0, 0, 0}, {0.5, 0, 0}, bad};
        bool called = false;
        hullpeel::LayerOptions options;
        options.progress = [&](const hullpeel::Progress&) { called = true; };
        try {
            // Another exception type would not be caught below and would fail the test as well.
            hullpeel::peelingDepth(data, queries, options);
            ADD_FAILURE() << "no exception";
        } catch (const hullpeel::NonFiniteQuery& e) {
            EXPECT_EQ(e.row, 2u);
            EXPECT_NE(std::string(e.what()).find("2"), std::string::npos);
        }
        EXPECT_FALSE(called);
    }
    // With finite queries, the bad data point is what gets reported.
    std::vector<hullpeel::Point3> data = {{0, 0, 0}, {1, 0, nan}};
    EXPECT_THROW(hullpeel::peelingDepth(data, std::vector<hullpeel::Point3>{{0, 0, 0}}), hullpeel::NonFinitePoint);
}

TEST(PeelingDepth, ReportsHullingThenLocatingWithTheQueriesLeft) {
    std::vector<hullpeel::Point3> data = asPoints(layers_check::degenerateSet("round2", kMedium, 4));
    std::vector<hullpeel::Point3> queries(20000, hullpeel::Point3{0, 0, 0});
    std::vector<hullpeel::Progress> reports;
    hullpeel::LayerOptions options;
    options.progress = [&](const hullpeel::Progress& p) { reports.push_back(p); };
    hullpeel::peelingDepth(data, queries, options);
    // The size stands for "not seen". Walking backwards, each match overwrites the later one, so
    // the first report of each phase remains.
    size_t firstHulling = reports.size(), firstLocating = reports.size();
    for (size_t i = reports.size(); i-- > 0;) {
        if (reports[i].phase == hullpeel::Phase::hulling)
            firstHulling = i;
        if (reports[i].phase == hullpeel::Phase::locating)
            firstLocating = i;
    }
    // These two stop the test on failure, because the lines below index the reports from
    // firstLocating.
    ASSERT_LT(firstHulling, firstLocating);
    ASSERT_LT(firstLocating, reports.size());
    size_t left = queries.size();
    for (size_t i = firstLocating; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].phase, hullpeel::Phase::locating);
        // The count may stay level between reports but must not rise, and after the first locating
        // report no other phase may follow.
        EXPECT_LE(reports[i].pointsLeft, left);
        left = reports[i].pointsLeft;
    }
    EXPECT_EQ(reports[firstLocating].pointsLeft, queries.size());

    // An exception thrown by the progress callback must reach the caller with its type intact.
    // Throwing only while locating tests that phase, after the hulling has run through.
    struct Stop {};
    options.progress = [](const hullpeel::Progress& p) {
        if (p.phase == hullpeel::Phase::locating)
            throw Stop{};
    };
    EXPECT_THROW(hullpeel::peelingDepth(data, queries, options), Stop);
}

}  // namespace
