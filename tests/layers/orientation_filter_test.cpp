// The lean quickhull's filter bounds are CGAL's (hull/orientation_filter.h):
// CGAL's own static filter of the 3-d orientation test, run over a base
// predicate that only counts its calls, decides on the near side of each
// bound and hands the far side to the exact test, at the very doubles where
// our constants put the edges.
#include <gtest/gtest.h>

// The kernel first: CGAL's filter header takes its tools from it.
#include <CGAL/Simple_cartesian.h>
#include <CGAL/Filtered_kernel/internal/Static_filters/tools.h>
#include <CGAL/Filtered_kernel/internal/Static_filters/Orientation_3.h>

#include <cmath>
#include <limits>

#include "hull/orientation_filter.h"

namespace {

// CGAL's static filter over a "base kernel" whose exact test only counts.
struct CountingBase : CGAL::Simple_cartesian<double> {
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

// Whether CGAL's filter decided the sign itself.
bool filterDecides(const Point& q, const Point& r, const Point& s) {
    CountingBase::calls = 0;
    CgalFilter()(Point(0, 0, 0), q, r, s);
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

}  // namespace
