// peelingDepth under DepthConvention::ddalpha against a peel of the rows
// as a multiset by the definition, in exact arithmetic
// (rational_reference.h), that shares no code with the engine: each hull
// removes one copy of every distinct point that is extreme among the rows
// left, while more than d + 1 rows are left; a query's depth is the number
// of those hulls whose closed hull holds it. On the degenerate families
// with copies added, under scales and a shift, with queries at the data
// points, between two of them (on edges and faces) and around them.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "degenerate_sets.h"
#include "engine_checks.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/peeling_depth.h"
#include "processor_time.h"
#include "rational_reference.h"
#include "uniform_rows.h"

namespace {

using layers_check::PlainPoint;

bool sameValue(const PlainPoint& a, const PlainPoint& b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// The hull each row is removed with, by the definition; the rows of the
// last remainder (d + 1 = 4 rows or fewer) join the last hull counted,
// inside whose hull they lie, so that rationalDepths counts the hulls
// counted and no other. Empty when no hull is counted.
std::vector<uint32_t> multisetHulls(const std::vector<PlainPoint>& rows) {
    constexpr uint32_t none = UINT32_MAX;
    std::vector<uint32_t> hullOf(rows.size(), none);
    std::vector<size_t> left(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        left[i] = i;
    uint32_t hull = 0;
    for (; left.size() > 4; ++hull) {
        std::vector<PlainPoint> points;
        for (size_t i : left)
            points.push_back(rows[i]);
        // One copy (the first left) of every extreme value leaves.
        std::vector<size_t> leaving;
        for (size_t j = 0; j < left.size(); ++j) {
            bool firstCopy = std::none_of(left.begin(), left.begin() + static_cast<std::ptrdiff_t>(j),
                                          [&](size_t i) { return sameValue(rows[i], rows[left[j]]); });
            if (firstCopy && layers_check::rationalIsExtreme(points, j))
                leaving.push_back(left[j]);
        }
        for (size_t i : leaving)
            hullOf[i] = hull;
        std::erase_if(left, [&](size_t i) { return hullOf[i] != none; });
    }
    if (hull == 0)
        return {};
    for (size_t i : left)
        hullOf[i] = hull - 1;
    return hullOf;
}

// `set` with a fifth of its rows again, some of them twice more.
std::vector<PlainPoint> withCopies(std::vector<PlainPoint> set, std::mt19937_64& draw) {
    const size_t n = set.size();
    for (size_t k = 0; k < n / 5; ++k) {
        PlainPoint p = set[draw() % n];
        for (size_t times = 1 + draw() % 3; times > 0; --times)
            set.push_back(p);
    }
    std::shuffle(set.begin(), set.end(), draw);
    return set;
}

std::vector<PlainPoint> queriesAbout(const std::vector<PlainPoint>& data, std::mt19937_64& draw) {
    std::vector<PlainPoint> queries = data;
    for (size_t k = 0; k < 40; ++k) {
        const PlainPoint &a = data[draw() % data.size()], &b = data[draw() % data.size()];
        queries.push_back({(a.x + b.x) / 2, (a.y + b.y) / 2, (a.z + b.z) / 2});  // often on an edge or a face
        std::uniform_real_distribution<double> t(-0.5, 1.5);
        double s = t(draw);
        queries.push_back({a.x + s * (b.x - a.x), a.y + s * (b.y - a.y), a.z + s * (b.z - a.z)});
    }
    return queries;
}

TEST(DdalphaConvention, DepthsOfTheMultisetPeel) {
    const std::vector<std::string> transforms = {"none", "x1e-300", "+1e6"};
    hullpeel::LayerOptions options;
    options.convention = hullpeel::DepthConvention::ddalpha;
    uint64_t seed = 1;
    for (const std::string& family : layers_check::familyNames()) {
        for (const std::string& transform : transforms) {
            for (size_t count : {8, 40}) {
                SCOPED_TRACE(family + ", " + transform + ", " + std::to_string(count) + " points");
                std::mt19937_64 draw(++seed);
                std::vector<PlainPoint> data =
                    withCopies(layers_check::degenerateSet(family, count, seed, transform), draw);
                std::vector<PlainPoint> queries = queriesAbout(data, draw);
                std::vector<uint32_t> hulls = multisetHulls(data);
                ASSERT_FALSE(hulls.empty());
                std::vector<uint32_t> expected = layers_check::rationalDepths(data, hulls, queries);
                std::vector<hullpeel::Point3> dataPoints = layers_check::asPoints(data);
                std::vector<hullpeel::Point3> queryPoints = layers_check::asPoints(queries);
                for (unsigned threads : {1u, 0u}) {
                    options.threads = threads;
                    std::vector<uint32_t> got = hullpeel::peelingDepth(dataPoints, queryPoints, options);
                    ASSERT_EQ(got, expected) << "threads " << threads;
                }
            }
        }
    }
}

// Fewer than d + 2 rows give no hull at all, so every depth is 0; d + 2
// rows give one.
TEST(DdalphaConvention, NoHullOfTheLastFourRowsOrFewer) {
    const std::vector<PlainPoint> simplex = {{0, 0, 0}, {4, 0, 0}, {0, 4, 0}, {0, 0, 4}, {1, 1, 1}};
    const std::vector<PlainPoint> queries = {{1, 1, 1}, {0, 0, 0}, {9, 9, 9}};
    hullpeel::LayerOptions options;
    options.convention = hullpeel::DepthConvention::ddalpha;
    struct Row {
        size_t rows;
        std::vector<uint32_t> depths;
    };
    const Row rows[] = {{0, {0, 0, 0}}, {1, {0, 0, 0}}, {4, {0, 0, 0}}, {5, {1, 1, 0}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(std::to_string(row.rows) + " rows");
        std::vector<PlainPoint> data(simplex.begin(), simplex.begin() + static_cast<std::ptrdiff_t>(row.rows));
        EXPECT_EQ(hullpeel::peelingDepth(layers_check::asPoints(data), layers_check::asPoints(queries), options),
                  row.depths);
    }
    // Five copies of one point: still no hull of four rows or fewer, but
    // one of the five.
    std::vector<PlainPoint> copies(5, PlainPoint{1, 1, 1});
    EXPECT_EQ(hullpeel::peelingDepth(layers_check::asPoints(copies), layers_check::asPoints(queries), options),
              (std::vector<uint32_t>{1, 0, 0}));
}

// One thread asked, one thread used: the 5-d data rows' depths peel row by
// row on the pool, which took every hardware thread under this convention
// while the default kept to the run's arena; below the rows from which a
// run starts the pool (small_runs.h) the 4-8-d exact steps' loops took
// them all under either convention, and so did the layers'. A run on one
// thread spends no more processor time than wall time (with a margin for
// the pool's start); on every thread of two cores or more it spends far
// more.
TEST(DdalphaConvention, KeepsToTheThreadsAsked) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one hardware thread: no other to stay off";
    struct Case {
        const char* name;
        size_t count;
        bool layers;  // convexLayers, else the depth of the rows themselves
        hullpeel::DepthConvention convention;
    } cases[] = {
        // Above the rows a run takes to start the pool at all.
        {"ddalpha's depth, 5000 rows", 5000, false, hullpeel::DepthConvention::ddalpha},
        {"ddalpha's depth, 3000 rows", 3000, false, hullpeel::DepthConvention::ddalpha},
        {"depth, 3000 rows", 3000, false, hullpeel::DepthConvention::hullpeel},
        {"layers, 3000 rows", 3000, true, hullpeel::DepthConvention::hullpeel},
    };
    for (const Case& c : cases) {
        const std::vector<double> rows = uniformRows(c.count, 5, 28);
        const hullpeel::PointRows data{rows, 5};
        hullpeel::LayerOptions options;
        options.convention = c.convention;
        options.threads = 1;
        const double cpuBefore = processorSeconds();
        const auto wallBefore = std::chrono::steady_clock::now();
        const std::vector<uint32_t> out =
            c.layers ? hullpeel::convexLayers(data, options) : hullpeel::peelingDepth(data, data, options);
        const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count();
        const double cpu = processorSeconds() - cpuBefore;
        ASSERT_EQ(out.size(), c.count) << c.name;
        EXPECT_LE(cpu, 1.25 * wall + 0.02) << c.name << ": processor " << cpu << " s in " << wall << " s";
    }
}

}  // namespace
