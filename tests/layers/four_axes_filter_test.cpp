// The four-axis filter of exact_orientation_nd (space/four_axes_filter.h)
// against a rational determinant of its own, on near-flat fives where the
// floating sign is often wrong (built into the filter tests' program).
#include <gtest/gtest.h>

#include <CGAL/Gmpq.h>
#include <CGAL/Interval_nt.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdint>
#include <limits>
#include <random>
#include <vector>

#include "space/exact_orientation_nd.h"
#include "space/four_axes_filter.h"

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
