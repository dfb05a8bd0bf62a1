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

#include "hull/orientation_filter.h"
#include "plane/plane_orientation.h"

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
