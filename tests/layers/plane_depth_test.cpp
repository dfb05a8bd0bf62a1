// peelingDepth on rows of dimension 2 against exact judges that share no
// code with the plane's polygons: the rational reference of
// rational_reference.h (the points with z = 0, a half-space search in GMP
// integers) on small degenerate sets, with queries at the rings' corners,
// the middles of their edges, one ulp either side of both, random points,
// far points and copies; and, on sets large enough for the pool, the 3-d
// depth of the same points with z = 0 (each flat layer a triangulation).
// With one thread and all.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "degenerate_sets.h"
#include "engine_checks.h"
#include "hullpeel/layer_rings.h"
#include "hullpeel/peeling_depth.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;
using layers_check::firstDifference;

#ifdef HULLPEEL_SANITIZE
constexpr size_t kSmall = 30;
constexpr size_t kQueries = 60;
constexpr size_t kLarge = 6000;
#else
constexpr size_t kSmall = 60;
constexpr size_t kQueries = 200;
constexpr size_t kLarge = 30000;
#endif

std::vector<double> rowsOf(const std::vector<PlainPoint>& points) {
    std::vector<double> rows;
    for (const PlainPoint& p : points) {
        rows.push_back(p.x);
        rows.push_back(p.y);
    }
    return rows;
}

// The plane of a 3-d set: its x and y, z = 0.
std::vector<PlainPoint> flattened(std::vector<PlainPoint> points) {
    for (PlainPoint& p : points)
        p.z = 0;
    return points;
}

std::vector<uint32_t> planeDepths(const std::vector<PlainPoint>& data, const std::vector<PlainPoint>& queries,
                                  unsigned threads) {
    std::vector<double> dataRows = rowsOf(data), queryRows = rowsOf(queries);
    hullpeel::LayerOptions options;
    options.threads = threads;
    return hullpeel::peelingDepth({dataRows, 2}, {queryRows, 2}, options);
}

PlainPoint nudged(const PlainPoint& p, int dx, int dy) {
    constexpr double inf = std::numeric_limits<double>::infinity();
    auto step = [&](double v, int s) { return s == 0 ? v : std::nextafter(v, s > 0 ? inf : -inf); };
    return {step(p.x, dx), step(p.y, dy), 0};
}

// The rings only choose where to look; the reference judges every query.
std::vector<PlainPoint> queriesAbout(const std::vector<PlainPoint>& data, size_t count, uint64_t seed) {
    std::vector<double> rows = rowsOf(data);
    hullpeel::LayerRings rings = hullpeel::layerRings({rows, 2});
    std::vector<PlainPoint> near;
    for (size_t k = 0; k + 1 < rings.ringStarts.size(); ++k) {
        uint32_t from = rings.ringStarts[k], to = rings.ringStarts[k + 1];
        for (uint32_t i = from; i < to; ++i) {
            const PlainPoint& a = data[rings.ringRows[i]];
            const PlainPoint& b = data[rings.ringRows[i + 1 < to ? i + 1 : from]];
            near.push_back(a);
            near.push_back({a.x * 0.5 + b.x * 0.5, a.y * 0.5 + b.y * 0.5, 0});
        }
    }
    std::mt19937_64 rng(seed);
    std::vector<PlainPoint> queries;
    while (queries.size() < count * 3 / 4 && !near.empty()) {
        const PlainPoint& p = near[rng() % near.size()];
        queries.push_back(nudged(p, int(rng() % 3) - 1, int(rng() % 3) - 1));
    }
    PlainPoint low = data[0], high = data[0];
    for (const PlainPoint& p : data) {
        low = {std::min(low.x, p.x), std::min(low.y, p.y), 0};
        high = {std::max(high.x, p.x), std::max(high.y, p.y), 0};
    }
    std::uniform_real_distribution<double> unit(-0.1, 1.1);
    while (queries.size() < count)
        queries.push_back({low.x + (high.x - low.x) * unit(rng), low.y + (high.y - low.y) * unit(rng), 0});
    queries.push_back({1e300, -1e300, 0});
    queries.push_back({-0.0, 0.0, 0});
    for (size_t i = 0; i < 10 && i < queries.size(); ++i)
        queries.push_back(queries[i]);
    return queries;
}

TEST(PlaneDepth, DegenerateSetsHaveTheRationalReferencesDepth) {
    // Families whose x and y hold collinear runs, copies, grids and circles.
    const char* families[] = {"round1", "round2", "grid", "circles", "duplicates", "vertical-lines", "skew-lines"};
    for (const char* family : families) {
        for (std::string transform : {"none", "x1e-300", "x1e300", "+1e6", "x2^-500"}) {
            SCOPED_TRACE(std::string(family) + ", " + transform);
            std::vector<PlainPoint> data = flattened(layers_check::degenerateSet(family, kSmall, 28, transform));
            std::vector<PlainPoint> queries = queriesAbout(data, kQueries, 29);
            std::vector<uint32_t> want =
                layers_check::rationalDepths(data, layers_check::rationalLayers(data), queries);
            for (unsigned threads : {1u, 0u}) {
                SCOPED_TRACE("threads " + std::to_string(threads));
                std::vector<uint32_t> got = planeDepths(data, queries, threads);
                EXPECT_EQ(got, want) << firstDifference(got, want, queries, "depth");
            }
        }
    }
}

TEST(PlaneDepth, KnownCases) {
    // A square (and a copy of a corner) around a segment and its middle.
    const std::vector<PlainPoint> data = {{0, 0, 0}, {4, 0, 0}, {4, 4, 0}, {0, 4, 0}, {1, 1, 0},
                                          {2, 2, 0}, {3, 3, 0}, {2, 2, 0}, {0, 0, 0}};
    const struct {
        PlainPoint query;
        uint32_t depth;
    } rows[] = {
        {{2, 2, 0}, 3},  {{1.5, 1.5, 0}, 2}, {{1, 1, 0}, 2}, {{3, 3, 0}, 2},  {{3.5, 3.5, 0}, 1},
        {{2, 0, 0}, 1},  {{0, 0, 0}, 1},     {{4, 4, 0}, 1}, {{4.5, 0, 0}, 0}, {{2, 2.5, 0}, 1},
        {{std::nextafter(2.0, 3.0), 2, 0}, 1}, {{1, std::nextafter(1.0, 2.0), 0}, 1},
        {{std::nextafter(4.0, 5.0), 2, 0}, 0},
    };
    std::vector<PlainPoint> queries;
    for (const auto& row : rows)
        queries.push_back(row.query);
    std::vector<uint32_t> got = planeDepths(data, queries, 1);
    for (size_t i = 0; i < queries.size(); ++i)
        EXPECT_EQ(got[i], rows[i].depth) << "query " << i;
    EXPECT_EQ(planeDepths({}, queries, 1), std::vector<uint32_t>(queries.size(), 0));
    EXPECT_TRUE(planeDepths(data, {}, 1).empty());
}

TEST(PlaneDepth, LargeSetsOnThePoolAgreeWithTheFlatSpaceDepth) {
    std::mt19937_64 rng(30);
    std::normal_distribution<double> gauss(0.0, 1.0);
    auto rounded = [&](double scale) { return std::round(gauss(rng) * scale * 1000) / 1000; };
    std::vector<PlainPoint> data(kLarge), queries(kLarge);
    for (PlainPoint& p : data)
        p = {rounded(1.0), rounded(1.0), 0};
    for (PlainPoint& q : queries)
        q = {rounded(1.2), rounded(1.2), 0};
    // Copies of data points, and points of the data's own rings.
    for (size_t i = 0; i < kLarge / 10; ++i)
        queries[i] = data[i * 7 % kLarge];
    std::vector<uint32_t> want = hullpeel::peelingDepth(layers_check::asPoints(data), layers_check::asPoints(queries));
    for (unsigned threads : {1u, 0u}) {
        SCOPED_TRACE("threads " + std::to_string(threads));
        std::vector<uint32_t> got = planeDepths(data, queries, threads);
        EXPECT_EQ(got, want) << firstDifference(got, want, queries, "depth");
    }
}

TEST(PlaneDepth, ReportsHullingThenLocatingWithTheQueriesLeft) {
    std::vector<PlainPoint> data = flattened(layers_check::degenerateSet("round2", 5000, 31));
    std::vector<PlainPoint> queries = flattened(layers_check::degenerateSet("round2", 5000, 32));
    std::vector<double> dataRows = rowsOf(data), queryRows = rowsOf(queries);
    std::vector<hullpeel::Progress> seen;
    hullpeel::LayerOptions options;
    options.progress = [&](const hullpeel::Progress& p) { seen.push_back(p); };
    hullpeel::peelingDepth({dataRows, 2}, {queryRows, 2}, options);
    size_t hulling = 0, locating = 0;
    for (const hullpeel::Progress& p : seen) {
        if (p.phase == hullpeel::Phase::hulling) {
            EXPECT_EQ(locating, 0u);
            ++hulling;
        }
        if (p.phase == hullpeel::Phase::locating) {
            EXPECT_LE(p.pointsLeft, queries.size());
            ++locating;
        }
    }
    EXPECT_GE(hulling, 1u);
    EXPECT_GE(locating, 1u);
}

}  // namespace
