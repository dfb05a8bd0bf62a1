// Layers hulled in parts (corners_of_parts.h), taken from a few rows and
// on one thread too, so that small sets cut into parts of a few rows: parts
// with fewer than d + 1 rows, flat parts, lattice ties and merged copies
// split across parts. The exact engine is judged by known lattices and by
// an exact linear program per point in GMP rationals (lp_reference_nd.h),
// in several units; the qhull engine in parts by itself without them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "lp_reference_nd.h"
#include "nd_sets.h"
#include "points/distinct_rows.h"
#include "space/corners_of_parts.h"
#include "space/exact_layers_nd.h"
#include "space/qhull_layers_nd.h"
#include "threads/pool_use.h"
#include "uniform_rows.h"

namespace {

using hullpeel::LayerEngine;

hullpeel::PartsTuning partsOf(size_t rowsPerPart) {
    hullpeel::PartsTuning parts;
    parts.from = 2;
    parts.rowsPerPart = rowsPerPart;
    parts.fromThreads = 1;
    parts.upToDimension = 8;
    return parts;
}

// Every layer by a certified hull, even where the corners would be
// decided row by row (lp_corners.h).
const hullpeel::LpCornerTuning neverRowByRow{.from = ~size_t{0}};

// The layer of each row, `threads` at work; `kept` (exact engine only)
// takes the hull of each layer, whose row numbers are those of `distinct`'s
// rows.
std::vector<uint32_t> layersInParts(const std::vector<double>& rows, size_t d, const hullpeel::PartsTuning& parts,
                                    LayerEngine engine = LayerEngine::exact, unsigned threads = 0,
                                    std::vector<hullpeel::CertifiedHullNd>* kept = nullptr,
                                    hullpeel::DistinctRows* distinctRows = nullptr) {
    hullpeel::DistinctRows own;
    hullpeel::DistinctRows& distinct = distinctRows ? *distinctRows : own;
    distinct = hullpeel::distinctRowsOf(hullpeel::PointRows{rows, d});
    std::vector<uint32_t> layers = hullpeel::runOnPool(threads, [&] {
        hullpeel::RunRecord record;
        return engine == LayerEngine::exact
                   ? hullpeel::exactLayersNd(distinct, rows.size() / d, hullpeel::LayerOptions{}, record, {}, kept,
                                             neverRowByRow, parts)
                   : hullpeel::qhullLayersNd(distinct, rows.size() / d, hullpeel::LayerOptions{}, record, {}, parts);
    });
    std::vector<uint32_t> ofRows;
    for (uint32_t r : distinct.distinctOf)
        ofRows.push_back(layers[r]);
    return ofRows;
}

std::vector<double> mapped(std::vector<double> rows, double scale, double shift) {
    for (double& v : rows)
        v = v * scale + shift;
    return rows;
}

TEST(CornersOfParts, CutsEveryCandidateIntoOnePart) {
    const Lattice l = lattice(4);  // every coordinate tied with a third of the rows
    hullpeel::DistinctRows rows = hullpeel::distinctRowsOf(hullpeel::PointRows{l.rows, 4});
    std::vector<uint32_t> candidates;
    for (uint32_t i = 0; i < rows.size(); i += 2)
        candidates.push_back(i);
    for (size_t asked : {1u, 2u, 5u, 41u, 90u}) {
        std::vector<std::vector<uint32_t>> parts = hullpeel::compactPartsNd(rows, candidates, asked);
        const size_t count = std::min(asked, candidates.size());  // no part is empty
        ASSERT_EQ(parts.size(), count);
        std::vector<uint32_t> all;
        for (const auto& part : parts) {
            EXPECT_GE(part.size(), candidates.size() / count) << count << " parts";
            EXPECT_LE(part.size(), candidates.size() / count + 1) << count << " parts";
            all.insert(all.end(), part.begin(), part.end());
        }
        std::sort(all.begin(), all.end());
        EXPECT_EQ(all, candidates) << count << " parts";
    }
}

TEST(CornersOfParts, LatticesWithCopiesInSeveralUnits) {
    struct Unit {
        std::string name;
        double scale, shift;
    };
    // Exact maps: every tie stays a tie.
#ifdef HULLPEEL_SANITIZE
    const std::vector<Unit> units = {{"times 2^-1000", 0x1p-1000, 0}, {"negated, shifted by 1e6", -1, 1e6}};
    const std::vector<size_t> dims = {4};
#else
    const std::vector<Unit> units = {
        {"as is", 1, 0}, {"times 2^-1000", 0x1p-1000, 0}, {"times 2^1000", 0x1p1000, 0}, {"negated, shifted by 1e6", -1, 1e6}};
    const std::vector<size_t> dims = {4, 5};
#endif
    for (size_t d : dims) {
        const Lattice l = lattice(d);
        std::vector<double> rows = l.rows;
        std::vector<uint32_t> expected = l.layers;
        for (size_t i = 0; i < l.layers.size(); i += 7) {  // copies, merged before the parts are cut
            rows.insert(rows.end(), l.rows.begin() + static_cast<std::ptrdiff_t>(d * i),
                        l.rows.begin() + static_cast<std::ptrdiff_t>(d * (i + 1)));
            expected.push_back(l.layers[i]);
        }
        // At least two parts a thread: parts of 16 rows on two threads, of
        // about 3 on every thread.
        for (const Unit& u : units) {
            if (d == 5 && u.shift == 0)  // kept cheap: a 5-d lattice takes long certified hulls
                continue;
            for (auto [perPart, threads] : {std::pair{3u, 0u}, std::pair{16u, 2u}})
                EXPECT_EQ(layersInParts(mapped(rows, u.scale, u.shift), d, partsOf(perPart), LayerEngine::exact,
                                        threads),
                          expected)
                    << d << "-d lattice, " << u.name << ", parts of " << perPart;
        }
    }
}

TEST(CornersOfParts, RoundedSetsEqualAnExactProgramPerPoint) {
    forEachRoundedSet(4000, [](size_t d, int family, const std::vector<double>& rows) {
        if (d > 6)  // kept cheap: the program per point is dearest in 7 and 8 dimensions
            return;
        const std::vector<uint32_t> expected = layers_check::lpLayersNd(rows, d);
        // Parts of two rows on one thread, of seven on two.
        for (auto [perPart, threads] : {std::pair{2u, 1u}, std::pair{7u, 2u}})
            EXPECT_EQ(layersInParts(mapped(rows, 0x1p-600, 0), d, partsOf(perPart), LayerEngine::exact, threads),
                      expected)
                << d << "-d, family " << family << ", parts of " << perPart << ", threads " << threads;
    });
}

// Around a cross-polytope of radius 100 in 5-d, a 3-flat lattice shifted by
// 1e6: after layer 0 every remainder is flat, and so is every part of it.
TEST(CornersOfParts, FlatRemaindersAndTheirHulls) {
    std::vector<double> rows;
    std::vector<uint32_t> expected;
    for (size_t a = 0; a < 5; ++a)
        for (double sign : {-1.0, 1.0}) {
            std::vector<double> corner(5, 1e6);
            corner[a] += 100 * sign;
            rows.insert(rows.end(), corner.begin(), corner.end());
            expected.push_back(0);
        }
    const Lattice cube = lattice(3);
    for (size_t i = 0; i < 27; ++i) {
        const double* x = &cube.rows[3 * i];
        rows.insert(rows.end(), {1e6 + x[0], 1e6 + x[1], 1e6 + x[2], 1e6 + x[0] + x[1], 1e6 + x[1] - x[2]});
        expected.push_back(1 + cube.layers[i]);
    }
    for (size_t perPart : {3u, 5u}) {
        std::vector<hullpeel::CertifiedHullNd> hulls;
        hullpeel::DistinctRows distinct;
        EXPECT_EQ(layersInParts(rows, 5, partsOf(perPart), LayerEngine::exact, 1, &hulls, &distinct), expected)
            << "parts of " << perPart;
        // The hull kept for the depth is that of every row left: its corners
        // are the layer's rows, its flat the remainder's.
        ASSERT_EQ(hulls.size(), 5u) << "parts of " << perPart;
        const std::vector<size_t> flats = {5, 3, 3, 3, 0};
        for (uint32_t layer = 0; layer < hulls.size(); ++layer) {
            std::vector<uint32_t> rowsOfLayer;
            for (uint32_t r = 0; r < expected.size(); ++r)
                if (expected[r] == layer)
                    rowsOfLayer.push_back(distinct.distinctOf[r]);
            std::sort(rowsOfLayer.begin(), rowsOfLayer.end());
            EXPECT_EQ(hulls[layer].vertices, rowsOfLayer) << "layer " << layer << ", parts of " << perPart;
            EXPECT_EQ(hulls[layer].affineDimension, flats[layer]) << "layer " << layer << ", parts of " << perPart;
        }
    }
}

TEST(CornersOfParts, TheQhullEngineInPartsEqualsItselfWhole) {
    struct Sized {
        size_t d, count;
    };
#ifdef HULLPEEL_SANITIZE
    const std::vector<Sized> sizes = {{4, 300}, {6, 60}};
#else
    const std::vector<Sized> sizes = {{4, 1500}, {5, 600}, {6, 200}, {8, 60}};
#endif
    hullpeel::PartsTuning whole;
    whole.from = ~size_t{0};
    for (const Sized& s : sizes) {
        const std::vector<double> rows = uniformRows(s.count, s.d, 90 + s.d);
        const std::vector<uint32_t> expected = layersInParts(rows, s.d, whole, LayerEngine::qhull, 1);
        for (size_t perPart : {4u, 64u})
            for (unsigned threads : {1u, 0u})
                EXPECT_EQ(layersInParts(rows, s.d, partsOf(perPart), LayerEngine::qhull, threads), expected)
                    << s.d << "-d, parts of " << perPart << ", threads " << threads;
    }
}

}  // namespace
