// convexLayers on rows: 4 to 8 dimensions against a plain qhull loop of the
// test's own, the dimension errors, the remainders qhull cannot hull, and
// 3-d rows against convexLayers on Point3, and a run stopped within a
// qhull hull.
#include <gtest/gtest.h>

#include <chrono>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "hull/qhull_hull.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/peeling_depth.h"
#include "qhull_loop_reference.h"

#include "uniform_rows.h"

namespace {

using hullpeel::LayerEngine;
using hullpeel::LayerOptions;
using hullpeel::PointRows;

std::vector<uint32_t> qhullLayers(const std::vector<double>& rows, size_t dimension, unsigned threads = 0) {
    LayerOptions options;
    options.engine = LayerEngine::qhull;
    options.threads = threads;
    return hullpeel::convexLayers(PointRows{rows, dimension}, options);
}

struct Sized {
    size_t dimension;
    size_t count;
};

// Sizes whose hulls take qhull a fraction of a second (an 8-d hull of
// 2000 uniform points takes a minute).
#ifdef HULLPEEL_SANITIZE
const std::vector<Sized> kSizes = {{4, 300}, {5, 150}, {6, 80}, {7, 50}, {8, 40}};
#else
const std::vector<Sized> kSizes = {{4, 3000}, {5, 800}, {6, 300}, {7, 150}, {8, 90}};
#endif

TEST(RowsLayers, HigherDimensionsEqualThePlainQhullLoop) {
    for (const Sized& s : kSizes) {
        std::vector<double> rows = uniformRows(s.count, s.dimension, 100 + s.dimension);
        // Copies by value share a layer.
        rows.insert(rows.end(), rows.begin(), rows.begin() + static_cast<std::ptrdiff_t>(3 * s.dimension));
        std::vector<uint32_t> expected = layers_check::qhullLoopLayers(rows, s.dimension);
        for (unsigned threads : {1u, 2u, 0u})
            EXPECT_EQ(qhullLayers(rows, s.dimension, threads), expected)
                << "dimension " << s.dimension << ", threads " << threads;
    }
}

// A 4-d simplex around two inner points, then a simplex around three:
// the remainders of fewer than five rows are a layer when affinely
// independent; three collinear ones are flat, refused as qhull refuses
// them, naming the layer.
TEST(RowsLayers, RemaindersTooSmallForQhull) {
    std::vector<double> simplex = {-10, -10, -10, -10, 40, 0, 0, 0, 0, 40, 0, 0, 0, 0, 40, 0, 0, 0, 0, 40};
    std::vector<double> two = simplex;
    two.insert(two.end(), {1, 2, 3, 1, 2, 1, 1, 3});
    EXPECT_EQ(qhullLayers(two, 4), (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 1}));
    std::vector<double> three = simplex;
    three.insert(three.end(), {1, 2, 3, 1, 2, 1, 1, 3, 2, 2, 2, 2});
    EXPECT_EQ(qhullLayers(three, 4), (std::vector<uint32_t>{0, 0, 0, 0, 0, 1, 1, 1}));
    std::vector<double> line = simplex;
    line.insert(line.end(), {1, 1, 1, 1, 2, 2, 2, 2, 3, 3, 3, 3});
    try {
        qhullLayers(line, 4);
        ADD_FAILURE() << "three collinear rows made a layer";
    } catch (const hullpeel::QhullRefusal& refusal) {
        EXPECT_EQ(refusal.layer, 1u);
        EXPECT_NE(refusal.code, 0);
        EXPECT_EQ(refusal.message.rfind("QH", 0), 0u) << refusal.message;
    }
}

TEST(RowsLayers, FlatSetsAreRefused) {
    for (size_t dimension : {4u, 6u, 8u}) {
        std::vector<double> rows = uniformRows(60, dimension, 7);
        for (size_t i = 0; i < 60; ++i)
            rows[i * dimension + dimension - 1] = 0.5;
        try {
            qhullLayers(rows, dimension);
            ADD_FAILURE() << "a flat " << dimension << "-d set was hulled";
        } catch (const hullpeel::QhullRefusal& refusal) {
            EXPECT_EQ(refusal.layer, 0u);
            EXPECT_NE(refusal.code, 0);
            EXPECT_FALSE(refusal.message.empty());
        }
    }
}

TEST(RowsLayers, DimensionErrors) {
    std::vector<double> rows = uniformRows(20, 9 * 8, 3);  // a whole number of rows for every dimension below
    struct Refused {
        size_t dimension;
        LayerEngine engine;
    };
    const std::vector<Refused> refused = {{0, LayerEngine::exact}, {1, LayerEngine::exact}, {1, LayerEngine::qhull},
                                          {9, LayerEngine::qhull}, {9, LayerEngine::exact}};
    for (const Refused& r : refused) {
        LayerOptions options;
        options.engine = r.engine;
        try {
            hullpeel::convexLayers(PointRows{rows, r.dimension}, options);
            ADD_FAILURE() << "dimension " << r.dimension << " was peeled";
        } catch (const hullpeel::UnsupportedDimension& e) {
            EXPECT_EQ(e.dimension, r.dimension);
            EXPECT_EQ(e.engine, r.engine);
            EXPECT_NE(std::string(e.what()).find(std::to_string(r.dimension)), std::string::npos) << e.what();
        }
    }
    std::vector<double> ragged(11, 1.0);
    EXPECT_THROW(hullpeel::convexLayers(PointRows{ragged, 2}), std::invalid_argument);
}

TEST(RowsLayers, ValueErrorsNameTheRow) {
    for (size_t dimension : {2u, 5u}) {
        std::vector<double> rows = uniformRows(30, dimension, 4);
        rows[7 * dimension + 1] = std::numeric_limits<double>::quiet_NaN();
        LayerOptions options;
        options.engine = LayerEngine::qhull;
        try {
            hullpeel::convexLayers(PointRows{rows, dimension}, options);
            ADD_FAILURE() << "a NaN was peeled";
        } catch (const hullpeel::NonFinitePoint& e) {
            EXPECT_EQ(e.row, 7u);
        }
        rows[7 * dimension + 1] = 0.5;
        rows[12 * dimension + dimension - 1] = -1e101;
        try {
            hullpeel::convexLayers(PointRows{rows, dimension}, options);
            ADD_FAILURE() << "a coordinate beyond qhull's range was peeled";
        } catch (const hullpeel::BeyondQhullRange& e) {
            EXPECT_EQ(e.row, 12u);
        }
    }
    // The exact engine takes any finite number.
    std::vector<double> huge = {1e300, 0, -1e300, 0, 0, 1e300, 0, 0};
    EXPECT_EQ(hullpeel::convexLayers(PointRows{huge, 2}), (std::vector<uint32_t>{0, 0, 0, 1}));
    EXPECT_TRUE(hullpeel::convexLayers(PointRows{std::vector<double>{}, 2}).empty());
}

TEST(RowsLayers, SpaceRowsEqualPoint3) {
    std::vector<double> rows = uniformRows(2000, 3, 5);
    for (size_t i = 0; i < 2000; i += 4)
        rows[3 * i + 2] = std::round(rows[3 * i + 2] * 4) / 4;  // terraces: flat pieces
    std::vector<hullpeel::Point3> points(2000);
    for (size_t i = 0; i < 2000; ++i)
        points[i] = {rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]};
    for (LayerEngine engine : {LayerEngine::exact, LayerEngine::qhull}) {
        LayerOptions options;
        options.engine = engine;
        EXPECT_EQ(hullpeel::convexLayers(PointRows{rows, 3}, options), hullpeel::convexLayers(points, options));
    }
}

// The progress call is where a caller stops a run (Ctrl-C in Python), and
// one 8-d hull of 2,000 points takes minutes: it is called within the
// hull too, and its exception ends the hull with qhull's memory freed. The
// exact engine hulls a layer when the depth keeps its hulls (a query off
// the data); else it decides the layer row by row, in far less time.
TEST(RowsLayers, ProgressIsCalledWithinAHull) {
    struct Stop {};
    // One first hull of several tenths of a second (release build).
    std::vector<double> rows = uniformRows(1500, 7, 8);
    const std::vector<double> offTheData(7, 0.25);
    // The exact engine's proposal is qhull's hull too.
    for (LayerEngine engine : {LayerEngine::qhull, LayerEngine::exact}) {
        LayerOptions options;
        options.engine = engine;
        size_t withinLayer0 = 0;
        options.progress = [&](const hullpeel::Progress& now) {
            // The first call at layer 0 comes before its hull; a second while
            // the hull is still running.
            if (now.phase == hullpeel::Phase::peeling && now.layer == 0 && now.pointsLeft > 0 && ++withinLayer0 == 2)
                throw Stop{};
            ASSERT_LT(now.layer, 1u) << "the first hull ended without a call within it";
        };
        if (engine == LayerEngine::qhull)
            EXPECT_THROW(hullpeel::convexLayers(PointRows{rows, 7}, options), Stop);
        else
            EXPECT_THROW(hullpeel::peelingDepth(PointRows{rows, 7}, PointRows{offTheData, 7}, options), Stop);
        EXPECT_EQ(withinLayer0, 2u);
        EXPECT_EQ(hullpeel::lastQhullLeftovers().curlong, 0);
        EXPECT_EQ(hullpeel::lastQhullLeftovers().totlong, 0);
    }
}

}  // namespace
