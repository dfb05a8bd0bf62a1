// The exact engine's row-by-row route in 4 to 8 dimensions (lp_corners.h),
// taken from a few rows so that small sets show its faults: a floating
// program's wrong answer must be refused by the exact certificates and the
// row left to the certified hull. Judged by known lattices and by an exact
// linear program per point in GMP rationals (lp_reference_nd.h), on rounded
// sets in several units, rows within 2^-50 of a facet, and rows that are a
// convex combination of exactly d + 1 others.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "lp_reference_nd.h"
#include "hullpeel/peeling_depth.h"
#include "nd_sets.h"
#include "points/distinct_rows.h"
#include "space/corner_certificates.h"
#include "space/exact_layers_nd.h"
#include "space/lp_rows.h"

namespace {

struct Route {
    bool witnessed = false;  // covers from a few rows too (witnessed_corners.h)
    size_t from = 8;
};

// The layer of each row by the row-by-row route; `handed` adds up the rows
// it left to the certified hull.
std::vector<uint32_t> lpLayersOf(const std::vector<double>& rows, size_t d, Route route = {},
                                 size_t* handed = nullptr) {
    hullpeel::DistinctRows distinct = hullpeel::distinctRowsOf(hullpeel::PointRows{rows, d});
    hullpeel::RunRecord record;
    hullpeel::WitnessTuning witnesses;
    if (route.witnessed) {
        witnesses.from = 8;
        witnesses.sampleSize = 64;
        witnesses.firstShare = 0.05;
        witnesses.layersAhead = 1;
        witnesses.upToDimension = 8;
    }
    hullpeel::LpCornerTuning lp;
    lp.from = route.from;
    lp.fromDimension = 4;
    lp.firstRound = 4;
    lp.handedToHull = handed;
    std::vector<uint32_t> layers =
        hullpeel::exactLayersNd(distinct, rows.size() / d, hullpeel::LayerOptions{}, record, witnesses, nullptr, lp);
    std::vector<uint32_t> ofRows;
    for (uint32_t r : distinct.distinctOf)
        ofRows.push_back(layers[r]);
    return ofRows;
}

std::vector<double> scaled(std::vector<double> rows, double scale, double shift = 0) {
    for (double& v : rows)
        v = v * scale + shift;
    return rows;
}

TEST(LpCorners, LatticesInSeveralUnits) {
    struct Unit {
        std::string name;
        double scale, shift;
    };
    // Exact maps: every tie on a face stays a tie.
    const std::vector<Unit> units = {
        {"as is", 1, 0}, {"times 2^-1000", 0x1p-1000, 0}, {"times 2^1000", 0x1p1000, 0}, {"shifted by 1e6", -1, 1e6}};
    for (size_t d : latticeDimensions()) {
        const Lattice l = lattice(d);
        for (const Unit& u : units)
            for (bool witnessed : {false, true})
                EXPECT_EQ(lpLayersOf(scaled(l.rows, u.scale, u.shift), d, {witnessed}), l.layers)
                    << d << "-d lattice, " << u.name << (witnessed ? ", with witnesses" : "");
    }
}

// Rounded sets (one decimal, three parallel hyperplanes, integers 0..3)
// and the same sets times 1e-300, times 1e300 and shifted by 1e6 in
// floating point: the judge takes the doubles the route is handed.
TEST(LpCorners, RoundedSetsInSeveralUnitsEqualAnExactProgramPerPoint) {
    forEachRoundedSet(500, [](size_t d, int family, const std::vector<double>& rows) {
        const std::vector<uint32_t> expected = layers_check::lpLayersNd(rows, d);
        EXPECT_EQ(lpLayersOf(rows, d), expected) << d << "-d, family " << family;
        EXPECT_EQ(lpLayersOf(rows, d, {true}), expected) << d << "-d, family " << family << ", with witnesses";
        // One unit a set, in turn: each needs a judge of its own.
        const double scales[] = {1e-300, 1e300, 1};
        const double scale = scales[(d + size_t(family)) % 3];
        const std::vector<double> moved = scaled(rows, scale, scale == 1 ? 1e6 : 0);
        EXPECT_EQ(lpLayersOf(moved, d), layers_check::lpLayersNd(moved, d))
            << d << "-d, family " << family << ", times " << scale;
    });
}

// The unit cube {0,1}^d, rows inside it, and one row above the centre of
// its top facet by 2^-50 (a corner) and one below it by 2^-50 (none): the
// program counts the first inside (its infeasibility is below its
// tolerance), the simplex it names cannot hold it exactly, and the row
// goes to the certified hull. Scaling by powers of two keeps the layers:
// one judge a dimension.
TEST(LpCorners, RowsWithinTwoToTheMinusFiftyOfAFacetGoToTheHull) {
#ifdef HULLPEEL_SANITIZE
    const size_t highest = 5;
#else
    const size_t highest = 6;
#endif
    for (size_t d = 4; d <= highest; ++d) {
        std::vector<uint32_t> expected;
        for (double scale : {1.0, 0x1p-1000, 0x1p1000}) {
            std::vector<double> rows;
            for (size_t i = 0; i < (size_t{1} << d); ++i)
                for (size_t a = 0; a < d; ++a)
                    rows.push_back(double((i >> a) & 1));
            for (size_t i = 0; i < 12; ++i)
                for (size_t a = 0; a < d; ++a)
                    rows.push_back(0.25 + 0.125 * double((i + a) % 5));
            for (double offset : {0x1p-50, -0x1p-50}) {
                for (size_t a = 0; a + 1 < d; ++a)
                    rows.push_back(0.5);
                rows.push_back(1 + offset);
            }
            rows = scaled(rows, scale);
            size_t handed = 0;
            const std::vector<uint32_t> layers = lpLayersOf(rows, d, {}, &handed);
            if (expected.empty())
                expected = layers_check::lpLayersNd(rows, d);
            EXPECT_EQ(layers, expected) << d << "-d, times " << scale;
            const size_t above = rows.size() / d - 2;
            EXPECT_EQ(layers[above], 0u) << d << "-d, times " << scale;
            EXPECT_GT(layers[above + 1], 0u) << d << "-d, times " << scale;
            EXPECT_GT(handed, 0u) << d << "-d, times " << scale << ": no row was left to the hull";
        }
    }
}

// Inside a cross-polytope of radius 64, a simplex of d + 1 rows in general
// position and rows that are convex combinations of exactly d + 1 of them
// (weights 1/2, 1/4, ...: dyadic, so exact), of d of them (on a facet),
// and of 2 (on an edge): only the whole simplex holds the first ones.
TEST(LpCorners, ConvexCombinationsOfExactlyDPlusOneRows) {
    for (size_t d = 4; d <= 8; ++d) {
        std::vector<double> rows;
        for (size_t a = 0; a < d; ++a)
            for (double sign : {-1.0, 1.0})
                for (size_t b = 0; b < d; ++b)
                    rows.push_back(a == b ? 64 * sign : 0);
        std::vector<std::vector<double>> simplex;
        for (size_t i = 0; i <= d; ++i) {
            std::vector<double> corner(d);
            for (size_t a = 0; a < d; ++a)
                corner[a] = (i == a + 1 ? 16.0 : 0.0) + double((3 * i + 5 * a) % 7) - 3;
            simplex.push_back(corner);
            rows.insert(rows.end(), corner.begin(), corner.end());
        }
        auto combination = [&](size_t used, size_t first) {
            std::vector<double> q(d, 0.0);
            double left = 1;
            for (size_t k = 0; k < used; ++k) {
                const double weight = k + 1 == used ? left : left / 2;
                left -= weight;
                for (size_t a = 0; a < d; ++a)
                    q[a] += weight * simplex[(first + k) % (d + 1)][a];
            }
            rows.insert(rows.end(), q.begin(), q.end());
        };
        for (size_t first = 0; first < 3; ++first) {
            combination(d + 1, first);
            combination(d, first);
            combination(2, first);
        }
        const std::vector<uint32_t> expected = layers_check::lpLayersNd(rows, d);
        EXPECT_EQ(lpLayersOf(rows, d, {false, 4}), expected) << d << "-d";
        EXPECT_EQ(lpLayersOf(rows, d, {true, 4}), expected) << d << "-d, with witnesses";
    }
}

}  // namespace

// The depth of every data row, which needs no hull: the peel decides its
// layers row by row. Under the default convention a data row is one deeper
// than its layer (the exact program's); under ddalpha's, the same depths as
// when a query off the data makes the peel keep its hulls.
TEST(LpCorners, DataRowsDepthsWithoutHulls) {
    const size_t d = 5;
    std::vector<double> rows = roundedSet(0, 72, d, 31);
    rows.insert(rows.end(), rows.begin(), rows.begin() + 6 * d);  // copies
    const std::vector<uint32_t> layers = layers_check::lpLayersNd(rows, d);
    std::vector<uint32_t> expected;
    for (uint32_t layer : layers)
        expected.push_back(layer + 1);
    const hullpeel::PointRows data{rows, d};
    EXPECT_EQ(hullpeel::peelingDepth(data, data), expected);
    hullpeel::LayerOptions ddalpha;
    ddalpha.convention = hullpeel::DepthConvention::ddalpha;
    std::vector<double> withFar = rows;
    withFar.insert(withFar.end(), d, 100.0);
    std::vector<uint32_t> kept = hullpeel::peelingDepth(data, hullpeel::PointRows{withFar, d}, ddalpha);
    EXPECT_EQ(kept.back(), 0u);
    kept.pop_back();
    EXPECT_EQ(hullpeel::peelingDepth(data, data, ddalpha), kept);
}

// The corner certificate's sum where floating point gets it wrong: a term
// lost to rounding, differences beyond the largest double, products in
// the subnormal range, an exact zero.
TEST(LpCorners, DirectionGapSignIsExact) {
    struct Case {
        std::string name;
        std::vector<double> h, a, b;
        int sign;
    };
    const double big = 0x1p54;
    const std::vector<Case> cases = {
        // 2^54 + 1 rounds to 2^54: the floating sum is -0.5, the exact 0.5.
        {"a term lost to rounding", {1, 1, 1, 1}, {big, 1, 0, 0}, {0, 0, big, 0.5}, 1},
        {"the same, negated", {-1, -1, -1, -1}, {big, 1, 0, 0}, {0, 0, big, 0.5}, -1},
        {"a small term the sum rounds away", {1, 1, 1}, {1, 0x1p-60, -1}, {0, 0, 0}, 1},
        {"a difference beyond the largest double", {1, 0}, {1.5e308, 0}, {-1.5e308, 0}, 1},
        {"products in the subnormal range", {0x1p-1074, -0x1p-1074}, {3, 1}, {1, 0}, 1},
        {"an exact zero", {3, 5}, {1e300, 1e-300}, {1e300, 1e-300}, 0},
        {"cancelling terms", {1, 1}, {0.1, -0.1}, {0, 0}, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(hullpeel::directionGapSign(c.h, c.a.data(), c.b.data()), c.sign) << c.name;
}

// A certificate passes over a box, or a group of boxes, whose bound along
// its direction cannot reach: the bound must be above every value the scan
// gives for their rows, or a row beyond q goes unseen. Rows a few units in
// the last place apart (the bound's corner is then no row), spread rows,
// and rows whose products fall below the normal range; directions with
// negative, zero and tiny components; 4 and 5 axes (the scan's own loops)
// and 7.
TEST(LpCorners, BoxBoundsAreAboveEveryScannedValue) {
    struct Set {
        std::string name;
        double spread;  // each value base * (1 + spread * u), u in [-1, 1]
        double scale;
    };
    const std::vector<Set> sets = {
        {"a few units in the last place apart", 4 * 0x1p-52, 1},
        {"spread", 1, 1},
        {"products below the normal range", 4 * 0x1p-52, 0x1p-1000},
    };
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::normal_distribution<double> normal;
    for (size_t d : {4, 5, 7})
        for (const Set& set : sets) {
            hullpeel::AxisRows rows;
            hullpeel::clearAxisRows(rows, d);
            std::vector<double> base(d);
            for (double& v : base)
                v = unit(random);
            // Two groups and part of a third, the last box not full.
            for (size_t r = 0; r < 2 * hullpeel::kBoxRows * hullpeel::kGroupBoxes + 70; ++r) {
                std::vector<double> row(d);
                for (size_t a = 0; a < d; ++a)
                    row[a] = base[a] * (1 + set.spread * unit(random)) * set.scale;
                hullpeel::pushAxisRow(rows, row.data());
            }
            for (size_t k = 0; k < 60; ++k) {
                std::vector<double> h(d, 0.0);
                for (size_t a = 0; a < d; ++a)
                    h[a] = k < 2 * d ? (a == k / 2 ? (k % 2 ? -1.0 : 1.0) : 0.0) : normal(random);
                if (k % 7 == 6)
                    h[k % d] *= 1e-300;
                const double offset = k % 3 == 0 ? 0.0 : normal(random) * set.scale;
                const hullpeel::BoxBound bound = hullpeel::boxBoundAlong(rows, h.data(), offset);
                double values[hullpeel::kAlongBlock];
                for (size_t b = 0; b < hullpeel::boxCount(rows); ++b) {
                    const size_t first = b * hullpeel::kBoxRows;
                    const size_t n = std::min(hullpeel::kBoxRows, rows.count - first);
                    const double top = hullpeel::alongBlock(rows, h.data(), offset, first, n, values);
                    EXPECT_LE(top, bound.top(0, b)) << d << "-d, " << set.name << ", direction " << k << ", box " << b;
                    EXPECT_LE(top, bound.top(1, b / hullpeel::kGroupBoxes))
                        << d << "-d, " << set.name << ", direction " << k << ", group of box " << b;
                }
            }
        }
}
