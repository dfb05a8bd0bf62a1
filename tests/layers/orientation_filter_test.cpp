// The lean quickhull's filter bounds are CGAL's (hull/orientation_filter.h):
// CGAL's own static filter of the 3-d orientation test, run over a base
// predicate that only counts its calls, decides on the near side of each
// bound and hands the far side to the exact test, at the very doubles where
// our constants put the edges.
#include <gtest/gtest.h>

// The kernel first: CGAL's filter header takes its tools from it.
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Filtered_kernel/internal/Static_filters/tools.h>
#include <CGAL/Filtered_kernel/internal/Static_filters/Orientation_2.h>
#include <CGAL/Filtered_kernel/internal/Static_filters/Orientation_3.h>

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>

#include <array>
#include <cmath>
#include <limits>
#include <random>

#include <CGAL/Gmpq.h>

#include <algorithm>
#include <vector>

#include "hull/orientation_filter.h"
#include "plane/plane_orientation.h"
#include "space/exact_orientation_nd.h"
#include "space/four_axes_filter.h"

namespace {

// CGAL's static filter over a "base kernel" whose exact test only counts.
struct CountingBase : CGAL::Simple_cartesian<double> {
    struct Orientation_2 {
        using result_type = CGAL::Orientation;
        result_type operator()(const Point_2&, const Point_2&, const Point_2&) const {
            ++calls;
            return CGAL::COLLINEAR;
        }
    };
    struct Orientation_3 {
        using result_type = CGAL::Orientation;
        result_type operator()(const Point_3&, const Point_3&, const Point_3&, const Point_3&) const {
            ++calls;
            return CGAL::COPLANAR;
        }
    };
    static inline int calls = 0;
};
using Point = CountingBase::Point_3;
using CgalFilter = CGAL::internal::Static_filters_predicates::Orientation_3<CountingBase>;
using CgalPlaneFilter = CGAL::internal::Static_filters_predicates::Orientation_2<CountingBase>;
using PlanePoint = CountingBase::Point_2;

// Whether CGAL's filter decided the sign itself.
bool filterDecides(const Point& q, const Point& r, const Point& s) {
    CountingBase::calls = 0;
    CgalFilter()(Point(0, 0, 0), q, r, s);
    return CountingBase::calls == 0;
}

// The same for the plane's test, of the origin, q and r.
bool planeFilterDecides(const PlanePoint& q, const PlanePoint& r) {
    CountingBase::calls = 0;
    CgalPlaneFilter()(PlanePoint(0, 0), q, r);
    return CountingBase::calls == 0;
}

double below(double v) { return std::nextafter(v, 0.0); }
double above(double v) { return std::nextafter(v, std::numeric_limits<double>::infinity()); }

TEST(OrientationFilter, BoundsAreCgals) {
    using hullpeel::kOrientationEpsilon;
    using hullpeel::kOrientationLeast;
    using hullpeel::kOrientationMost;
    struct Case {
        const char* name;
        Point q, r, s;
        bool decides;
    } cases[] = {
        // The least magnitude a: the determinant is a, far above its bound.
        {"least at the bound", {kOrientationLeast, 0, 0}, {0, 1, 0}, {0, 0, 1}, true},
        {"least below it", {below(kOrientationLeast), 0, 0}, {0, 1, 0}, {0, 0, 1}, false},
        {"least zero: one coordinate plane", {0, 1, 0}, {0, 0, 1}, {0, 1, 1}, true},
        // The largest magnitude b: the determinant is b.
        {"most below the bound", {1, 0, 0}, {0, 1, 0}, {0, 0, below(kOrientationMost)}, true},
        {"most at it", {1, 0, 0}, {0, 1, 0}, {0, 0, kOrientationMost}, false},
        // Every magnitude 1 and the determinant t, computed exactly.
        {"determinant at the bound", {1, 0, 1}, {0, 1, 0}, {0, 0, kOrientationEpsilon}, false},
        {"determinant above it", {1, 0, 1}, {0, 1, 0}, {0, 0, above(kOrientationEpsilon)}, true},
        {"negative determinant above it", {1, 0, 1}, {0, 1, 0}, {0, 0, -above(kOrientationEpsilon)}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(filterDecides(c.q, c.r, c.s), c.decides)
            << c.name << ": CGAL's filter moved; update hull/orientation_filter.h from its source";
}

// The lean quickhull's one bound for a whole hull (wholeSetOrientationBound)
// against CGAL's exact orientation, on nearly flat quadruples whose
// determinant is of the order of its rounding error, in boxes of several
// shapes: every sign the bound decides is the true one.
TEST(OrientationFilter, WholeSetBoundDecidesOnlyTrueSigns) {
    using Exact = CGAL::Exact_predicates_inexact_constructions_kernel::Point_3;
    const std::array<double, 3> boxes[] = {
        {1, 1, 1}, {1e-3, 1, 1e3}, {1e-90, 1, 1}, {1e30, 1e33, 1e-20}, {3, 7e5, 2e-4},
    };
    std::mt19937_64 random(7);
    for (const auto& box : boxes) {
        std::uniform_real_distribution<double> unit(0, 1);
        auto inBox = [&] { return Exact(box[0] * unit(random), box[1] * unit(random), box[2] * unit(random)); };
        // The box's own corners bound every difference of its points.
        const double bound = hullpeel::wholeSetOrientationBound(box[0], box[1], box[2]);
        ASSERT_TRUE(std::isfinite(bound)) << box[0] << " " << box[1] << " " << box[2];
        int decided = 0, undecided = 0;
        for (int k = 0; k < 20000; ++k) {
            Exact p = inBox(), q = inBox(), r = inBox();
            // A point on the plane of p, q and r, rounded, then moved off
            // it by 10^-17 to 10^-9 of the box: from flat to just decided.
            double a = unit(random), b = unit(random);
            double off = std::pow(10.0, -17 + 8 * unit(random)) * (unit(random) - 0.5);
            Exact s(p.x() + a * (q.x() - p.x()) + b * (r.x() - p.x()) + off * box[0],
                    p.y() + a * (q.y() - p.y()) + b * (r.y() - p.y()) + off * box[1],
                    p.z() + a * (q.z() - p.z()) + b * (r.z() - p.z()) + off * box[2]);
            if (!(s.x() >= 0 && s.x() <= box[0] && s.y() >= 0 && s.y() <= box[1] && s.z() >= 0 && s.z() <= box[2]))
                continue;
            // The lean quickhull's expansion: the face's minors, then s.
            double pqx = q.x() - p.x(), pqy = q.y() - p.y(), pqz = q.z() - p.z();
            double prx = r.x() - p.x(), pry = r.y() - p.y(), prz = r.z() - p.z();
            double m10 = pqy * prz - pry * pqz, m20 = pqx * prz - prx * pqz, m21 = pqx * pry - prx * pqy;
            double det = (s.x() - p.x()) * m10 - m20 * (s.y() - p.y()) + m21 * (s.z() - p.z());
            int truth = static_cast<int>(CGAL::orientation(p, q, r, s));
            if (det > bound || det < -bound) {
                ++decided;
                ASSERT_EQ(det > 0 ? 1 : -1, truth)
                    << "box " << box[0] << " " << box[1] << " " << box[2] << ", case " << k;
            } else {
                ++undecided;
            }
        }
        // Both sides seen: the flat cases test the bound's edge.
        EXPECT_GT(decided, 100) << box[0];
        EXPECT_GT(undecided, 100) << box[0];
    }
}

TEST(OrientationFilter, WholeSetBoundOutsideItsRangeDecidesNothing) {
    using hullpeel::kOrientationLeast;
    using hullpeel::kOrientationMost;
    struct Case {
        const char* name;
        double x, y, z;
        bool finite;
    } cases[] = {
        {"unit box", 1, 1, 1, true},
        {"least at the bound", kOrientationLeast, 1, 1, true},
        {"least below it", below(kOrientationLeast), 1, 1, false},
        {"a flat box", 1, 0, 1, false},
        {"most below the bound", 1, 1, below(kOrientationMost), true},
        {"most at it", 1, kOrientationMost, 1, false},
        {"an infinite width", std::numeric_limits<double>::infinity(), 1, 1, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::isfinite(hullpeel::wholeSetOrientationBound(c.x, c.y, c.z)), c.finite) << c.name;
}

}  // namespace

// The plane's constants (plane/plane_orientation.h) at CGAL's own edges.
TEST(PlaneOrientationFilter, BoundsAreCgals) {
    using hullpeel::kPlaneOrientationEpsilon;
    using hullpeel::kPlaneOrientationLeast;
    using hullpeel::kPlaneOrientationMost;
    struct Case {
        const char* name;
        PlanePoint q, r;
        bool decides;
    } cases[] = {
        // The lesser magnitude a: the determinant is a.
        {"least at the bound", {kPlaneOrientationLeast, 0}, {0, 1}, true},
        {"least below it", {below(kPlaneOrientationLeast), 0}, {0, 1}, false},
        {"least zero: one axis", {0, 1}, {0, 2}, true},
        // The greater magnitude b: the determinant is b.
        {"most below the bound", {1, 0}, {0, below(kPlaneOrientationMost)}, true},
        {"most at it", {1, 0}, {0, kPlaneOrientationMost}, false},
        // Both magnitudes 1 and the determinant t, computed exactly.
        {"determinant at the bound", {1, 1}, {1, 1 + kPlaneOrientationEpsilon}, false},
        {"determinant above it", {1, 1}, {1, 1 + 2 * kPlaneOrientationEpsilon}, true},
        {"negative determinant above it", {1, 1}, {1, 1 - 2 * kPlaneOrientationEpsilon}, true},
    };
    for (const Case& c : cases)
        EXPECT_EQ(planeFilterDecides(c.q, c.r), c.decides)
            << c.name << ": CGAL's filter moved; update plane/plane_orientation.h from its source";
}

// strictlyLeft with one bound for a whole set, against CGAL's exact
// orientation, on nearly collinear triples in boxes of several shapes:
// the doubles decide about half of them, and every answer is the true one.
TEST(PlaneOrientationFilter, WholeSetBoundDecidesOnlyTrueTurns) {
    using Exact = CGAL::Exact_predicates_inexact_constructions_kernel::Point_2;
    const std::array<double, 2> boxes[] = {{1, 1}, {1e-3, 1e3}, {1e-140, 1}, {1e30, 1e-20}, {3, 7e5}};
    std::mt19937_64 random(11);
    std::uniform_real_distribution<double> unit(0, 1);
    for (const auto& box : boxes) {
        const double bound = hullpeel::wholeSetPlaneBound(box[0], box[1]);
        ASSERT_TRUE(std::isfinite(bound)) << box[0] << " " << box[1];
        int decided = 0, undecided = 0;
        for (int k = 0; k < 20000; ++k) {
            Exact p(box[0] * unit(random), box[1] * unit(random)), q(box[0] * unit(random), box[1] * unit(random));
            // On the line through p and q, rounded, then moved off it by
            // 10^-18 to 10^-8 of the box.
            double a = unit(random), off = std::pow(10.0, -18 + 10 * unit(random)) * (unit(random) - 0.5);
            Exact r(p.x() + a * (q.x() - p.x()) + off * box[0], p.y() + a * (q.y() - p.y()) - off * box[1]);
            if (!(r.x() >= 0 && r.x() <= box[0] && r.y() >= 0 && r.y() <= box[1]))
                continue;
            bool truth = CGAL::orientation(p, q, r) == CGAL::LEFT_TURN;
            ASSERT_EQ(hullpeel::strictlyLeft(p.x(), p.y(), q.x(), q.y(), r.x(), r.y(), bound), truth)
                << "box " << box[0] << " " << box[1] << ", case " << k;
            double det = (q.x() - p.x()) * (r.y() - p.y()) - (q.y() - p.y()) * (r.x() - p.x());
            if (det > bound || det < -bound) {
                ++decided;
                ASSERT_EQ(det > 0, truth) << "box " << box[0] << " " << box[1] << ", case " << k;
            } else {
                ++undecided;
            }
        }
        EXPECT_GT(decided, 100) << box[0];
        EXPECT_GT(undecided, 100) << box[0];
    }
}

TEST(PlaneOrientationFilter, WholeSetBoundOutsideItsRangeDecidesNothing) {
    using hullpeel::kPlaneOrientationLeast;
    using hullpeel::kPlaneOrientationMost;
    struct Case {
        const char* name;
        double x, y;
        bool finite;
    } cases[] = {
        {"unit box", 1, 1, true},
        {"least at the bound", kPlaneOrientationLeast, 1, true},
        {"least below it", below(kPlaneOrientationLeast), 1, false},
        {"a vertical set", 0, 1, false},
        {"most below the bound", 1, below(kPlaneOrientationMost), true},
        {"most at it", kPlaneOrientationMost, 1, false},
        {"an infinite width", 1, std::numeric_limits<double>::infinity(), false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(std::isfinite(hullpeel::wholeSetPlaneBound(c.x, c.y)), c.finite) << c.name;
}

namespace {

// Rows of six values, of which the four-axis filter reads four.
using Row6 = std::array<double, 6>;
constexpr std::array<uint32_t, 4> kFourAxes{5, 1, 3, 0};

// The sign of det [p_i - p_0] on kFourAxes, in rationals, as the sum over
// the 24 permutations (no elimination: nothing shared with the engine).
int exactSignOf(const std::array<Row6, 5>& p) {
    std::array<std::array<CGAL::Gmpq, 4>, 4> m;
    for (size_t r = 0; r < 4; ++r)
        for (size_t c = 0; c < 4; ++c)
            m[r][c] = CGAL::Gmpq(p[r + 1][kFourAxes[c]]) - CGAL::Gmpq(p[0][kFourAxes[c]]);
    std::array<size_t, 4> perm{0, 1, 2, 3};
    CGAL::Gmpq sum(0);
    do {
        int inversions = 0;
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = i + 1; j < 4; ++j)
                inversions += perm[i] > perm[j] ? 1 : 0;
        CGAL::Gmpq term(inversions % 2 ? -1 : 1);
        for (size_t r = 0; r < 4; ++r)
            term *= m[r][perm[r]];
        sum += term;
    } while (std::next_permutation(perm.begin(), perm.end()));
    return sum > 0 ? 1 : (sum < 0 ? -1 : 0);
}

// The same sum in doubles: the sign a filter without a bound would give.
int floatingSignOf(const std::array<Row6, 5>& p) {
    std::array<size_t, 4> perm{0, 1, 2, 3};
    double sum = 0;
    do {
        int inversions = 0;
        for (size_t i = 0; i < 4; ++i)
            for (size_t j = i + 1; j < 4; ++j)
                inversions += perm[i] > perm[j] ? 1 : 0;
        double term = inversions % 2 ? -1 : 1;
        for (size_t r = 0; r < 4; ++r)
            term *= p[r + 1][kFourAxes[perm[r]]] - p[0][kFourAxes[perm[r]]];
        sum += term;
    } while (std::next_permutation(perm.begin(), perm.end()));
    return sum > 0 ? 1 : (sum < 0 ? -1 : 0);
}

int filteredOf(const std::array<Row6, 5>& p) {
    std::array<const double*, 5> points;
    for (size_t i = 0; i < 5; ++i)
        points[i] = p[i].data();
    return hullpeel::filteredSignOnFourAxes(points, kFourAxes);
}

int orientationOf(const std::array<Row6, 5>& p) {
    std::array<const double*, 5> points;
    for (size_t i = 0; i < 5; ++i)
        points[i] = p[i].data();
    return hullpeel::orientationOnAxes(points, kFourAxes);
}

// Five rows, the last an affine mix of the first four moved a few units in
// the last place along one axis (or not at all): determinants at and near
// 0, in a box of the given size around the given centre.
std::vector<std::array<Row6, 5>> nearFlatFives(double centre, double size, uint32_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::uniform_int_distribution<int> ulps(-3, 3);
    std::vector<std::array<Row6, 5>> sets;
    for (int k = 0; k < 600; ++k) {
        std::array<Row6, 5> p;
        for (size_t i = 0; i < 4; ++i)
            for (double& v : p[i])
                v = centre + size * unit(random);
        const double a = unit(random), b = unit(random), c = unit(random);
        for (size_t x = 0; x < 6; ++x)
            p[4][x] = p[0][x] + a * (p[1][x] - p[0][x]) + b * (p[2][x] - p[0][x]) + c * (p[3][x] - p[0][x]);
        double& moved = p[4][kFourAxes[static_cast<size_t>(k % 4)]];
        for (int step = ulps(random); step != 0; step += step > 0 ? -1 : 1)
            moved = std::nextafter(moved, step > 0 ? 1e300 : -1e300);
        if (k % 7 == 0)
            p[4] = p[k % 4];  // a repeated row: exactly 0
        sets.push_back(p);
    }
    return sets;
}

}  // namespace

// A floating determinant near 0 often has the wrong sign; the filter must
// then pass (0) and the interval and exact passes decide, to nearest and
// under the upward rounding some callers hold.
TEST(FourAxesFilter, NearZeroDeterminantsComeOutExact) {
    struct Box {
        double centre, size;
    } boxes[] = {{0, 1}, {1000, 1}, {1e6, 1e-3}, {-3, 1e-150}, {0, 1e70}};
    for (bool upward : {false, true}) {
        int decided = 0, passed = 0, wrongFloating = 0;
        uint32_t seed = 26;
        for (const Box& box : boxes) {
            for (const auto& p : nearFlatFives(box.centre, box.size, ++seed)) {
                const int truth = exactSignOf(p);
                wrongFloating += floatingSignOf(p) != truth ? 1 : 0;
                int filtered = 0;
                if (upward) {
                    CGAL::Protect_FPU_rounding<true> up;
                    filtered = filteredOf(p);
                } else {
                    filtered = filteredOf(p);
                }
                if (filtered != 0) {
                    ++decided;
                    ASSERT_EQ(filtered, truth) << "box " << box.centre << " " << box.size;
                } else {
                    ++passed;
                }
                ASSERT_EQ(orientationOf(p), truth) << "box " << box.centre << " " << box.size;
            }
        }
        EXPECT_GT(wrongFloating, 100) << upward;
        EXPECT_GT(decided, 100) << upward;
        EXPECT_GT(passed, 100) << upward;
    }
}

// Values the bound's model leaves out: the filter passes them.
TEST(FourAxesFilter, HugeTinyAndNotFiniteRowsArePassed) {
    const double inf = std::numeric_limits<double>::infinity();
    struct Case {
        const char* name;
        double scale;
        double odd;  // put in one value of the last row
    } cases[] = {
        {"huge", 0x1p260, 0}, {"tiny", 0x1p-120, 0}, {"infinite", 1, inf}, {"not a number", 1, std::nan("")},
    };
    for (const Case& c : cases) {
        std::array<Row6, 5> p{};
        for (size_t i = 1; i < 5; ++i)
            p[i][kFourAxes[i - 1]] = c.scale;  // a simplex of sign +1 or -1
        if (c.odd != 0)  // true for the NaN too
            p[4][kFourAxes[0]] = c.odd;
        EXPECT_EQ(filteredOf(p), 0) << c.name;
        if (std::isfinite(c.odd)) {
            EXPECT_EQ(orientationOf(p), exactSignOf(p)) << c.name;
        }
    }
    std::array<Row6, 5> plain{};
    for (size_t i = 1; i < 5; ++i)
        plain[i][kFourAxes[i - 1]] = 1;
    EXPECT_EQ(filteredOf(plain), exactSignOf(plain));
    EXPECT_NE(exactSignOf(plain), 0);
}
