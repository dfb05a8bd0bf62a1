// The two shortcuts of the hull step against the exact judges: the lean
// quickhull (its answer, when it gives one, is the set of extreme points)
// and the witness certificates (a candidate they keep out is never
// extreme among the points left).
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "degenerate_sets.h"
#include "engine_checks.h"
#include "epeck_reference.h"
#include "exact_orientation.h"
#include "far_point_sets.h"
#include "hull/exact_hull.h"
#include "hull/hull_parts.h"
#include "hull/hull_step.h"
#include "hull/lean_quickhull.h"
#include "hull/scaled_orientation.h"
#include "neighbours/adjacency.h"
#include "neighbours/candidate_peel.h"
#include "neighbours/witness_certificates.h"
#include "rational_reference.h"

namespace {

using layers_check::PlainPoint;
using layers_check::asPoints;

#ifdef HULLPEEL_SANITIZE
const std::vector<size_t> kGeneralSizes = {4, 5, 30, 400};
const std::vector<size_t> kDegenerateSizes = {8, 40};
constexpr size_t kOverlapCount = 600;
#else
const std::vector<size_t> kGeneralSizes = {4, 5, 30, 400, 3000};
const std::vector<size_t> kDegenerateSizes = {8, 40, 200};
constexpr size_t kOverlapCount = 2500;
#endif

std::vector<uint32_t> sorted(std::vector<uint32_t> v) {
    std::sort(v.begin(), v.end());
    return v;
}

std::vector<uint32_t> everyIndex(size_t n) {
    std::vector<uint32_t> all(n);
    std::iota(all.begin(), all.end(), 0u);
    return all;
}

// The hull step is given distinct points (-0 and 0 are one).
std::vector<PlainPoint> distinct(const std::vector<PlainPoint>& points) {
    std::set<std::tuple<double, double, double>> seen;
    std::vector<PlainPoint> out;
    for (PlainPoint p : points)
        if (seen.insert({p.x + 0.0, p.y + 0.0, p.z + 0.0}).second)
            out.push_back(p);
    return out;
}

// The judge's extreme points: the first layer of its exact peel.
std::vector<uint32_t> judgedExtreme(const std::vector<PlainPoint>& points) {
    std::vector<uint32_t> layers = layers_check::epeckLayers(points), out;
    for (uint32_t i = 0; i < layers.size(); ++i)
        if (layers[i] == 0)
            out.push_back(i);
    return out;
}

// Full-precision random points: four of them on one plane is a null event.
std::vector<PlainPoint> generalSet(const std::string& kind, size_t n, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::normal_distribution<double> normal;
    std::vector<PlainPoint> out;
    while (out.size() < n) {
        PlainPoint p{unit(rng), unit(rng), unit(rng)};
        if (kind == "gaussian") {
            p = {normal(rng), normal(rng), normal(rng)};
        } else if (kind == "ball" || kind == "sphere") {
            double r = std::sqrt(p.x * p.x + p.y * p.y + p.z * p.z);
            if (r > 1 || r == 0)
                continue;
            if (kind == "sphere")
                p = {p.x / r, p.y / r, p.z / r};
        }
        out.push_back(p);
    }
    return out;
}

TEST(LeanQuickhull, GeneralPositionSetsHaveTheJudgesExtremePoints) {
    for (const char* kind : {"cube", "ball", "gaussian", "sphere"})
        for (size_t n : kGeneralSizes)
            for (uint64_t seed : {1, 2}) {
                std::vector<PlainPoint> points = generalSet(kind, n, seed);
                std::optional<std::vector<uint32_t>> got =
                    hullpeel::leanQuickhullExtremePoints(asPoints(points), everyIndex(n));
                std::string label = std::string(kind) + " " + std::to_string(n) + " seed " + std::to_string(seed);
                ASSERT_TRUE(got) << label << ": gave up on a set in general position";
                EXPECT_EQ(sorted(*got), judgedExtreme(points)) << label;
            }
}

TEST(LeanQuickhull, DegenerateSetsHaveTheJudgesExtremePointsOrNone) {
    size_t answered = 0, gaveUp = 0;
    auto judge = [&](const std::vector<PlainPoint>& points, const std::string& name) {
        std::optional<std::vector<uint32_t>> got =
            hullpeel::leanQuickhullExtremePoints(asPoints(points), everyIndex(points.size()));
        if (!got) {
            ++gaveUp;
            return false;
        }
        ++answered;
        EXPECT_EQ(sorted(*got), judgedExtreme(points)) << name;
        return true;
    };
    for (const std::string& family : layers_check::familyNames())
        for (size_t n : kDegenerateSizes) {
            std::optional<bool> unscaled;
            for (const std::string& transform : layers_check::transformNames()) {
                std::vector<PlainPoint> points = distinct(layers_check::degenerateSet(family, n, 7, transform));
                const std::string name = family + " " + transform + " " + std::to_string(n);
                bool gotOne = judge(points, name);
                // Magnitude alone never makes it give up: a set scaled by
                // a power of two is answered as the set itself is.
                if (transform == "none") {
                    unscaled = gotOne;
                } else if (transform.starts_with("x2^")) {
                    EXPECT_EQ(gotOne, unscaled) << name;
                }
                // The same set flattened onto a plane: given up, or right.
                std::vector<PlainPoint> flat = points;
                for (PlainPoint& p : flat)
                    p.z = p.x;
                judge(distinct(flat), name + " flattened");
            }
        }
    // Both ways are taken: the test sees answers judged and sets given up.
    EXPECT_GT(answered, 0u);
    EXPECT_GT(gaveUp, 0u);
}

// Points on the hull that are not corners: the hull has them on a face's
// plane, so it must give up or leave them out.
TEST(LeanQuickhull, PointsInsideAFaceOrAnEdgeAreNotCorners) {
    struct Case {
        const char* name;
        std::vector<PlainPoint> points;
    };
    const std::vector<PlainPoint> pyramid = {{0, 0, 0}, {2, 0, 0}, {2, 2, 0}, {0, 2, 0}, {1, 1, 1}};
    auto with = [&](std::vector<PlainPoint> extra) {
        std::vector<PlainPoint> all = pyramid;
        all.insert(all.end(), extra.begin(), extra.end());
        all.push_back({1, 1, 0.25});  // inside
        return all;
    };
    const std::vector<Case> cases = {
        {"square base", with({})},
        {"base centre", with({{1, 1, 0}})},
        {"edge midpoint", with({{1, 0, 0}})},
        {"slanted edge midpoint", with({{0.5, 0.5, 0.5}})},
        {"slanted face point", with({{1, 0.25, 0.25}})},
        {"cube with face centres", {{0, 0, 0}, {1, 0, 0}, {0, 1, 0}, {1, 1, 0}, {0, 0, 1}, {1, 0, 1}, {0, 1, 1},
                                    {1, 1, 1}, {0.5, 0.5, 0}, {0.5, 0.5, 1}, {0, 0.5, 0.5}, {1, 0.5, 0.5}}},
    };
    for (const Case& c : cases) {
        std::optional<std::vector<uint32_t>> got =
            hullpeel::leanQuickhullExtremePoints(asPoints(c.points), everyIndex(c.points.size()));
        if (got) {
            EXPECT_EQ(sorted(*got), judgedExtreme(c.points)) << c.name;
        }
    }
}

// A layer of which every point is extreme, too large for one hull: the
// parts keep nearly all of it, the rounds stop early, and the last hull
// must still see every part. Integer points on a paraboloid z = x^2 + y^2
// are all extreme (a strictly convex surface), exactly; points on the
// axis above the vertex are inside. Cut by the grid and in runs; the
// larger set keeps more than the last hull's share (16384) after one
// round, the smaller fewer.
// Under the sanitizers (about 20 times slower here) the larger set only,
// cut by the grid: the rounds' ending is the same code either way.
#ifdef HULLPEEL_SANITIZE
const std::vector<int> kParaboloidSides = {130};
constexpr bool kBothCuts = false;
#else
const std::vector<int> kParaboloidSides = {90, 130};
constexpr bool kBothCuts = true;
#endif

TEST(HullParts, ALayerAllOnItsHullKeepsEveryPoint) {
    for (int side : kParaboloidSides) {
        std::vector<PlainPoint> set;
        for (int x = -side; x <= side; x += 2)
            for (int y = -side; y <= side; y += 2)
                set.push_back({double(x), double(y), double(x * x + y * y)});
        const size_t onHull = set.size();
        for (int k = 1; k <= 50; ++k)
            set.push_back({0, 0, double(k)});
        std::vector<hullpeel::Point3> points = asPoints(set);
        const std::vector<uint32_t> all = everyIndex(set.size());
        const std::vector<uint32_t> expected = everyIndex(onHull);
        const hullpeel::HullStep step = hullpeel::exactHullStep();
        EXPECT_EQ(sorted(hullpeel::layerExtremePoints(points, all, step, 0)), expected) << side;
        if (kBothCuts) {
            EXPECT_EQ(sorted(hullpeel::orderedLayerExtremePoints(points, all, step, 0)), expected) << side;
        }
    }
}

// Parts' steps that keep more than their corners, as a part may: every
// point of the part, or its corners and every fourth point of the rest.
std::vector<uint32_t> wholePart(std::span<const hullpeel::Point3>, std::span<const uint32_t> part) {
    return {part.begin(), part.end()};
}

std::vector<uint32_t> cornersAndAFourth(std::span<const hullpeel::Point3> points, std::span<const uint32_t> part) {
    std::vector<uint32_t> kept = sorted(hullpeel::exactExtremePoints(points, part)), out = kept;
    for (size_t k = 0; k < part.size(); k += 4)
        if (!std::binary_search(kept.begin(), kept.end(), part[k]))
            out.push_back(part[k]);
    return out;
}

// The final hulls overlapped with the next layer's parts, where the parts
// keep many points that are no corners of their layer: those go on to
// the next final hulls, pile up over several layers and go back to the
// points left, hulled again in a second round with what the next layer's
// parts kept (overlapped_peel.cpp). Every layer must still be the judge's,
// on random, rounded, grid and terraced points, with the second rounds run.
TEST(OverlappedPeel, PointsThePartsKeepInsideReachTheirOwnLayers) {
    struct Case {
        std::string family;
        size_t count;
    };
    const std::vector<Case> cases = {{"ball", kOverlapCount}, {"round2", kOverlapCount},
                                     {"grid", kOverlapCount}, {"terraces", kOverlapCount}};
    using PartStep = std::vector<uint32_t> (*)(std::span<const hullpeel::Point3>, std::span<const uint32_t>);
    for (const Case& c : cases) {
        std::vector<PlainPoint> set;
        if (c.family == "ball") {
            std::mt19937_64 draw(3);
            std::uniform_real_distribution<double> u(-1, 1);
            while (set.size() < c.count) {
                PlainPoint p{std::round(u(draw) * 1e6) / 1e6, std::round(u(draw) * 1e6) / 1e6,
                             std::round(u(draw) * 1e6) / 1e6};
                if (p.x * p.x + p.y * p.y + p.z * p.z < 1)
                    set.push_back(p);
            }
        } else {
            set = layers_check::degenerateSet(c.family, c.count, 5);
        }
        set = distinct(set);
        const std::vector<uint32_t> want = layers_check::epeckLayers(set);
        const std::vector<hullpeel::Point3> points = asPoints(set);
        const hullpeel::Adjacency adjacency = hullpeel::delaunayAdjacency(points, 1, [] {});
        for (PartStep partStep : {PartStep{wholePart}, PartStep{cornersAndAFourth}}) {
            hullpeel::HullStep step = hullpeel::exactHullStep();
            step.partCandidates = partStep;
            hullpeel::PeelStart start{0, hullpeel::exactExtremePoints(points, everyIndex(points.size())), true, true,
                                      hullpeel::FinalHullOverlap::always};
            hullpeel::RunRecord record;
            const std::vector<uint32_t> copies(points.size(), 1);
            std::vector<uint32_t> got = hullpeel::peelCandidates(points, adjacency, copies, points.size(), start,
                                                                 step, hullpeel::LayerOptions{}, record);
            std::string d = layers_check::firstDifference(got, want, set);
            EXPECT_TRUE(d.empty()) << c.family << " " << c.count
                                   << (partStep == wholePart ? ", whole parts: " : ", corners and a fourth: ") << d;
            EXPECT_GT(record.profile.secondRoundPoints, 0u) << c.family;
        }
    }
}

// Random points peeled, the rest all candidates: every candidate a
// certificate keeps out is inside the hull of the points left.
TEST(WitnessCertificates, ACandidateKeptOutIsNeverExtreme) {
    size_t keptOut = 0;
    std::vector<std::vector<PlainPoint>> sets;
    for (const std::string& family : layers_check::familyNames())
        for (const char* transform : {"none", "x1e-300", "+1e6", "x2^600"})
            sets.push_back(distinct(layers_check::degenerateSet(family, 60, 3, transform)));
    for (const char* kind : {"cube", "ball", "sphere"})
        sets.push_back(generalSet(kind, 120, 5));
    for (const std::string& name : layers_check::farSetNames())
        sets.push_back(distinct(layers_check::farSet(name, 100, 3)));
    std::mt19937_64 rng(11);
    for (const std::vector<PlainPoint>& set : sets) {
        std::vector<hullpeel::Point3> points = asPoints(set);
        hullpeel::Adjacency adjacency = hullpeel::delaunayAdjacency(points, 0, [] {});
        std::vector<uint8_t> state(points.size(), hullpeel::kCandidate);
        std::vector<uint32_t> candidates;
        std::vector<PlainPoint> left;
        std::vector<size_t> atLeft(points.size());
        for (uint32_t i = 0; i < points.size(); ++i) {
            if (rng() % 4 == 0) {
                state[i] = hullpeel::kGone;
                continue;
            }
            atLeft[i] = left.size();
            left.push_back(set[i]);
            candidates.push_back(i);
        }
        hullpeel::Witnesses witnesses(points.size());
        std::vector<uint32_t> kept =
            hullpeel::candidatesWithoutWitness(points, adjacency, candidates, witnesses, state);
        std::set<uint32_t> keptSet(kept.begin(), kept.end());
        for (uint32_t c : candidates) {
            // Kept out of the hull exactly when out of the candidates.
            EXPECT_EQ(state[c], keptSet.count(c) ? hullpeel::kCandidate : hullpeel::kLeftOut) << "point " << c;
            if (keptSet.count(c))
                continue;
            ++keptOut;
            EXPECT_FALSE(layers_check::rationalIsExtreme(left, atLeft[c]))
                << "point " << c << " (" << set[c].x << ", " << set[c].y << ", " << set[c].z << ")";
        }
        EXPECT_EQ(witnesses.found, candidates.size() - kept.size());
    }
    EXPECT_GT(keptOut, 0u);
}

// The orientation filter that holds at any magnitude: its sign, when it
// gives one, and orientationSign's, always, are the exact sign
// (exact_orientation.h, its own filter and GMP). Four points of a cluster
// at one magnitude, one of them perhaps at another, each set also made
// nearly flat (the fourth point rounded onto the plane of the others) and
// exactly flat on an axis; the points in every order.
TEST(ScaledOrientation, SignsAreExactAtAnyMagnitude) {
    const std::vector<double> magnitudes = {1e-300, 1e-150, 1e-20, 1, 1e20, 1e150, 1e300};
    std::mt19937_64 rng(17);
    std::uniform_real_distribution<double> unit(1, 2), side(-1, 1);
    size_t compared = 0;
    for (double cluster : magnitudes)
        for (double far : magnitudes) {
            size_t decided = 0, tried = 0;
            for (int round = 0; round < 40; ++round) {
                auto near = [&] { return PlainPoint{cluster * unit(rng), cluster * unit(rng), cluster * unit(rng)}; };
                std::array<PlainPoint, 4> p = {near(), near(), near(), near()};
                if (round % 4 == 1) {  // nearly flat: on the plane, up to rounding
                    double a = side(rng), b = side(rng);
                    p[3] = {p[0].x + a * (p[1].x - p[0].x) + b * (p[2].x - p[0].x),
                            p[0].y + a * (p[1].y - p[0].y) + b * (p[2].y - p[0].y),
                            p[0].z + a * (p[1].z - p[0].z) + b * (p[2].z - p[0].z)};
                } else if (round % 4 == 2) {  // flat on one axis
                    for (PlainPoint& q : p)
                        q.z = p[0].z;
                }
                if (round % 2 == 0)
                    p[round % 3] = {far * side(rng), far * side(rng), far * side(rng)};
                std::array<int, 4> order = {0, 1, 2, 3};
                do {
                    const PlainPoint &a = p[order[0]], &b = p[order[1]], &c = p[order[2]], &d = p[order[3]];
                    const int want = layers_check::orientationSign(a, b, c, d);
                    const hullpeel::Coordinates ca{a.x, a.y, a.z}, cb{b.x, b.y, b.z}, cc{c.x, c.y, c.z},
                        cd{d.x, d.y, d.z};
                    std::optional<int> filtered = hullpeel::scaledOrientationFilter(ca, cb, cc, cd);
                    ++tried;
                    if (filtered) {
                        ++decided;
                        EXPECT_EQ(*filtered, want) << cluster << " " << far << " round " << round;
                    }
                    EXPECT_EQ(hullpeel::orientationSign(ca, cb, cc, cd), want)
                        << cluster << " " << far << " round " << round;
                    ++compared;
                } while (std::next_permutation(order.begin(), order.end()));
            }
            // Three rounds in four are far from flat: the filter decides
            // them at every magnitude, a far point or none.
            EXPECT_GT(decided, tried / 2) << cluster << " " << far;
        }
    EXPECT_GT(compared, 0u);
}

}  // namespace
