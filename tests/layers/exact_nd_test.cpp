// The exact engine in 4 to 8 dimensions: lattices whose layers are known
// (the points of {0,1,2}^d with j coordinates 1 are layer j), in several
// units, shifted and with copies; flat remainders peeled in their flat;
// small rounded sets against an exact linear program per point
// (lp_reference_nd.h); the certified hull's membership test against the
// same program; general sets against the qhull engine at every thread count;
// the lattices, flat remainders, rounded and general sets again with
// witnesses from a few rows, so that small sets take the large sets' path.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "hullpeel/any_dimension.h"
#include "lp_reference_nd.h"
#include "nd_sets.h"
#include "points/distinct_rows.h"
#include "space/exact_hull_nd.h"
#include "space/exact_layers_nd.h"
#include "space/qhull_layers_nd.h"
#include "space/triangulated_hull.h"
#include "uniform_rows.h"

namespace {

using hullpeel::LayerEngine;
using hullpeel::LayerOptions;
using hullpeel::PointRows;

std::vector<uint32_t> layersOf(const std::vector<double>& rows, size_t d, LayerEngine engine = LayerEngine::exact,
                               unsigned threads = 0) {
    LayerOptions options;
    options.engine = engine;
    options.threads = threads;
    return hullpeel::convexLayers(PointRows{rows, d}, options);
}

// The layers of the rows by an engine's peel with `tuning`; `record` as
// the peel leaves it.
std::vector<uint32_t> tunedLayersOf(const std::vector<double>& rows, size_t d, const hullpeel::WitnessTuning& tuning,
                                    hullpeel::RunRecord& record, LayerEngine engine = LayerEngine::exact) {
    hullpeel::DistinctRows distinct = hullpeel::distinctRowsOf(PointRows{rows, d});
    std::vector<uint32_t> layers =
        engine == LayerEngine::exact
            ? hullpeel::exactLayersNd(distinct, rows.size() / d, LayerOptions{}, record, tuning)
            : hullpeel::qhullLayersNd(distinct, rows.size() / d, LayerOptions{}, record, tuning);
    std::vector<uint32_t> ofRows;
    for (uint32_t r : distinct.distinctOf)
        ofRows.push_back(layers[r]);
    return ofRows;
}

// The exact engine with witnesses from 8 rows without one, so that these
// small sets take the path of large ones (witnessed_corners.h); `given`
// adds up the witnesses it gave. The cover alone: neighbour simplices
// would keep out the rows it is to witness.
std::vector<uint32_t> witnessedLayersOf(const std::vector<double>& rows, size_t d, size_t& given,
                                        LayerEngine engine = LayerEngine::exact) {
    hullpeel::WitnessTuning tuning;
    tuning.from = 8;
    tuning.sampleSize = 64;
    // One sample layer peeled: a lattice's deep set keeps rows inside.
    tuning.firstShare = 0.05;
    tuning.layersAhead = 1;
    tuning.upToDimension = 8;
    tuning.witnessesGiven = &given;
    tuning.simplicesFrom = SIZE_MAX;
    hullpeel::RunRecord record;
    return tunedLayersOf(rows, d, tuning, record, engine);
}

// The exact engine with neighbour simplices from 8 rows and no cover
// (neighbour_simplices.h); `record` counts their searches.
std::vector<uint32_t> heldLayersOf(const std::vector<double>& rows, size_t d, hullpeel::RunRecord& record) {
    hullpeel::WitnessTuning tuning;
    tuning.from = SIZE_MAX;
    tuning.simplicesFrom = 8;
    tuning.simplicesUpToDimension = 8;
    return tunedLayersOf(rows, d, tuning, record);
}

struct Transform {
    std::string name;
    double scale;
    double shift;
};

TEST(ExactNd, LatticesInSeveralUnits) {
    // Powers of two and integer shifts keep every value exact: the layers
    // cannot change, and every coplanarity stays exact.
    const std::vector<Transform> transforms = {{"as is", 1, 0},
                                               {"times 2^-1000", std::ldexp(1.0, -1000), 0},
                                               {"times 2^1000", std::ldexp(1.0, 1000), 0},
                                               {"shifted by 1e6", 1, 1e6},
                                               {"times 1e-300 as 2^-996 and shifted", std::ldexp(1.0, -996), 0},
                                               {"negated and shifted", -1, 1e6}};
    for (size_t d : latticeDimensions()) {
        Lattice l = lattice(d);
        for (const Transform& t : transforms) {
            std::vector<double> rows = l.rows;
            for (double& v : rows)
                v = v * t.scale + t.shift;
            EXPECT_EQ(layersOf(rows, d), l.layers) << d << "-d lattice, " << t.name;
            // The centre and the rows near it are witnessed by the first
            // covers and corners of the last layers once their simplices go.
            size_t given = 0;
            EXPECT_EQ(witnessedLayersOf(rows, d, given), l.layers) << d << "-d lattice with witnesses, " << t.name;
            EXPECT_GT(given, 0u) << d << "-d lattice, " << t.name;
        }
    }
}

TEST(ExactNd, CopiesShareALayerWhateverTheThreads) {
    Lattice l = lattice(4);
    std::vector<double> rows = l.rows;
    std::vector<uint32_t> expected = l.layers;
    for (size_t i = 0; i < 81; i += 5) {
        rows.insert(rows.end(), l.rows.begin() + static_cast<std::ptrdiff_t>(4 * i),
                    l.rows.begin() + static_cast<std::ptrdiff_t>(4 * i + 4));
        expected.push_back(l.layers[i]);
    }
    for (unsigned threads : {1u, 2u, 0u})
        EXPECT_EQ(layersOf(rows, 4, LayerEngine::exact, threads), expected) << threads << " threads";
}

// Around a cross-polytope of radius 100 in 5-d, a 3-flat lattice (the map
// x -> (x1, x2, x3, x1 + x2, x2 - x3) keeps the layers of {0,1,2}^3), a
// line of seven points and a 2-flat square lattice: all flat remainders
// once the cross-polytope is peeled, each peeled in its flat.
TEST(ExactNd, FlatRemaindersArePeeledInTheirFlat) {
    struct Flat {
        std::string name;
        std::vector<double> rows;
        std::vector<uint32_t> layers;
    };
    std::vector<Flat> flats;
    Lattice cube = lattice(3);
    Flat three{"a 3-flat lattice", {}, {}};
    for (size_t i = 0; i < 27; ++i) {
        const double* x = &cube.rows[3 * i];
        three.rows.insert(three.rows.end(), {x[0], x[1], x[2], x[0] + x[1], x[1] - x[2]});
        three.layers.push_back(1 + cube.layers[i]);
    }
    flats.push_back(three);
    Flat line{"a line", {}, {}};
    for (int t = 0; t <= 6; ++t) {
        line.rows.insert(line.rows.end(), {1.0 * t, 2.0 * t, -3.0 * t, 0.5 * t, 7.0});
        line.layers.push_back(1 + static_cast<uint32_t>(std::min(t, 6 - t)));
    }
    flats.push_back(line);
    Lattice square = lattice(2);
    Flat plane{"a 2-flat lattice", {}, {}};
    for (size_t i = 0; i < 9; ++i) {
        const double* x = &square.rows[2 * i];
        plane.rows.insert(plane.rows.end(), {x[0] - x[1], x[0], 3.0, 2 * x[1], x[0] + x[1]});
        plane.layers.push_back(1 + square.layers[i]);
    }
    flats.push_back(plane);
    for (const Flat& flat : flats) {
        std::vector<double> rows;
        std::vector<uint32_t> expected;
        for (size_t a = 0; a < 5; ++a)
            for (double sign : {-1.0, 1.0}) {
                std::vector<double> corner(5, 0.0);
                corner[a] = 100 * sign;
                rows.insert(rows.end(), corner.begin(), corner.end());
                expected.push_back(0);
            }
        rows.insert(rows.end(), flat.rows.begin(), flat.rows.end());
        expected.insert(expected.end(), flat.layers.begin(), flat.layers.end());
        EXPECT_EQ(layersOf(rows, 5), expected) << flat.name;
        size_t given = 0;
        EXPECT_EQ(witnessedLayersOf(rows, 5, given), expected) << flat.name << " with witnesses";
        // The flat alone, from its first layer.
        std::vector<uint32_t> alone(flat.layers);
        for (uint32_t& layer : alone)
            --layer;
        EXPECT_EQ(layersOf(flat.rows, 5), alone) << flat.name << " alone";
    }
}

TEST(ExactNd, RoundedSetsEqualAnExactProgramPerPoint) {
    forEachRoundedSet(1000, [](size_t d, int family, const std::vector<double>& rows) {
        std::vector<uint32_t> expected = layers_check::lpLayersNd(rows, d);
        EXPECT_EQ(layersOf(rows, d), expected) << d << "-d, family " << family;
        size_t given = 0;
        EXPECT_EQ(witnessedLayersOf(rows, d, given), expected) << d << "-d, family " << family << " with witnesses";
        hullpeel::RunRecord record;
        EXPECT_EQ(heldLayersOf(rows, d, record), expected) << d << "-d, family " << family << " with simplices";
    });
}

// Shells of radius 4, 2 and 1 around a centre, 4-d, two decimals: a
// middle row's simplex of nearest rows takes outer rows, an inner row's
// middle ones, so each layer peeled breaks the simplices of the next
// layer's corners. A row kept out by a simplex that lost a corner would
// be missing from its layer (and the peel would end without it).
TEST(ExactNd, ARowWhoseSimplexLosesACornerSeeksAgainOrIsACandidate) {
    const size_t d = 4, perShell = 18;
    std::mt19937_64 rng(2026);
    std::normal_distribution<double> gauss(0, 1);
    std::vector<double> shells(d, 0.0);
    for (double radius : {4.0, 2.0, 1.0})
        for (size_t i = 0; i < perShell; ++i) {
            std::vector<double> x(d);
            double length = 0;
            for (double& v : x) {
                v = gauss(rng);
                length += v * v;
            }
            for (double v : x)
                shells.push_back(std::round(100 * radius * v / std::sqrt(length)) / 100);
        }
    const size_t rowCount = shells.size() / d;
    for (const Transform& t : {Transform{"as is", 1, 0}, Transform{"times 2^-1000", std::ldexp(1.0, -1000), 0},
                               Transform{"times 2^1000", std::ldexp(1.0, 1000), 0},
                               Transform{"shifted by 1e6", 1, 1e6}}) {
        std::vector<double> rows = shells;
        for (double& v : rows)
            v = v * t.scale + t.shift;
        const std::vector<uint32_t> expected = layers_check::lpLayersNd(rows, d);
        ASSERT_GE(*std::max_element(expected.begin(), expected.end()), 2u) << t.name;
        hullpeel::RunRecord record;
        EXPECT_EQ(heldLayersOf(rows, d, record), expected) << t.name;
        // Rows were held, and simplices sought again after the first search of each row.
        EXPECT_GT(record.profile.certificatesFound, 0u) << t.name;
        EXPECT_GT(record.profile.certificateSearches, rowCount) << t.name;
    }
}

// The certified hull's answer to "is q in the hull" against the program,
// for queries on a finer grid: on facets, lower faces, corners, off.
TEST(ExactNd, CertifiedHullHoldsWhatTheProgramHolds) {
    struct Case {
        std::string name;
        std::vector<double> rows;
        size_t d;
    };
    std::vector<Case> cases = {{"4-d lattice", lattice(4).rows, 4}, {"rounded 5-d", roundedSet(0, 30, 5, 9), 5}};
    Case flat{"a 3-flat in 5-d", {}, 5};
    for (size_t i = 0; i < 20; ++i) {
        std::vector<double> x = roundedSet(2, 1, 3, 40 + i);
        flat.rows.insert(flat.rows.end(), {x[0], x[1], x[2], x[0] + x[1], x[1] - x[2]});
    }
    cases.push_back(flat);
    for (const Case& c : cases) {
        std::vector<uint32_t> all(c.rows.size() / c.d);
        for (uint32_t i = 0; i < all.size(); ++i)
            all[i] = i;
        hullpeel::CertifiedHullNd hull = hullpeel::certifiedHullNd(c.rows, c.d, all);
        std::mt19937_64 rng(5);
        std::uniform_int_distribution<int> half(-2, 8);
        for (int k = 0; k < 150; ++k) {
            std::vector<double> q(c.d);
            for (double& v : q)
                v = half(rng) / 2.0;
            if (c.name == flat.name && k % 2 == 0) {  // half of them in the flat
                q[3] = q[0] + q[1];
                q[4] = q[1] - q[2];
            }
            EXPECT_EQ(hullpeel::inCertifiedHull(hull, c.rows, q.data()), layers_check::lpInHull(c.rows, c.d, q.data()))
                << c.name << ", query " << k;
        }
        for (uint32_t v : hull.vertices) {
            std::vector<double> others;
            for (uint32_t i : all)
                if (i != v)
                    others.insert(others.end(), c.rows.begin() + i * c.d, c.rows.begin() + (i + 1) * c.d);
            EXPECT_FALSE(layers_check::lpInHull(others, c.d, c.rows.data() + v * c.d)) << c.name << ", corner " << v;
        }
    }
}

TEST(ExactNd, GeneralSetsEqualTheQhullEngine) {
    struct Sized {
        size_t d;
        size_t count;
    };
#ifdef HULLPEEL_SANITIZE
    const std::vector<Sized> sizes = {{4, 400}, {6, 80}, {8, 40}};
#else
    const std::vector<Sized> sizes = {{4, 10000}, {5, 1000}, {6, 300}, {7, 150}, {8, 90}};
#endif
    for (const Sized& s : sizes) {
        std::vector<double> rows = uniformRows(s.count, s.d, 70 + s.d);
        std::vector<uint32_t> expected = layersOf(rows, s.d, LayerEngine::qhull, 1);
        for (unsigned threads : {1u, 3u, 0u})
            EXPECT_EQ(layersOf(rows, s.d, LayerEngine::exact, threads), expected) << s.d << "-d, " << threads;
        // Both engines with witnesses from 8 rows (no corner is kept out,
        // and uniform rows leave qhull's tolerance nothing to decide).
        for (LayerEngine engine : {LayerEngine::exact, LayerEngine::qhull}) {
            size_t given = 0;
            EXPECT_EQ(witnessedLayersOf(rows, s.d, given, engine), expected)
                << s.d << "-d with witnesses, engine " << static_cast<int>(engine);
            if (s.d == 4) {  // in more dimensions a sample of 64 is all corners
                EXPECT_GT(given, 0u) << s.d << "-d, engine " << static_cast<int>(engine);
            }
        }
    }
}

}  // namespace

namespace {

// The fallback where qhull's proposal fails its certificate (a 6-d lattice
// does): its corners against the program, on the rounded sets.
TEST(ExactNd, TheTriangulationFallbackFindsTheProgramsCorners) {
    for (size_t d = 4; d <= 6; ++d)
        for (int family = 0; family < 3; ++family) {
            std::vector<double> rows = roundedSet(family, 24, d, 77 * d + static_cast<uint64_t>(family));
            std::vector<uint32_t> all(24), axes(d);
            for (uint32_t i = 0; i < 24; ++i)
                all[i] = i;
            for (uint32_t a = 0; a < d; ++a)
                axes[a] = a;
            // Distinct rows, as the engine hands them on.
            std::vector<uint32_t> distinct;
            for (uint32_t i : all) {
                bool seen = false;
                for (uint32_t j : distinct)
                    seen = seen || std::equal(&rows[i * d], &rows[i * d] + d, &rows[j * d]);
                if (!seen)
                    distinct.push_back(i);
            }
            std::vector<uint32_t> frame(d + 1, 0);
            hullpeel::CertifiedHullNd hull = hullpeel::triangulatedHull({rows, d, distinct, axes, frame});
            std::vector<uint32_t> expected;
            for (uint32_t i : distinct) {
                std::vector<double> others;
                for (uint32_t j : distinct)
                    if (j != i)
                        others.insert(others.end(), rows.begin() + j * d, rows.begin() + (j + 1) * d);
                if (!layers_check::lpInHull(others, d, &rows[i * d]))
                    expected.push_back(i);
            }
            EXPECT_EQ(hull.vertices, expected) << d << "-d, family " << family;
        }
}

}  // namespace
