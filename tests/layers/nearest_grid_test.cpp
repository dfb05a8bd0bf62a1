// The grid's nearest points against a brute force of the test's own, on
// sets whose coordinates are multiples of 1/1024 below 16, so that every
// squared distance is exact in double arithmetic and the brute force
// needs no rounding argument. The cells are one unit wide (n points
// in [0, 8]^3 at n / 512 a cell), so points on and a hair beside the cell
// faces, edges and corners are where a missed ring or a wrong reach
// shows; smaller cells make the rings many.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <random>
#include <string>
#include <vector>

#include "neighbours/nearest_grid.h"

namespace {

using hullpeel::Point3;

constexpr double kUnit = 1.0 / 1024;

// The points queried: all, or every seventh in the sanitizer build, which
// is many times slower.
#ifdef HULLPEEL_SANITIZE
constexpr uint32_t kQueryStride = 7;
#else
constexpr uint32_t kQueryStride = 1;
#endif

double dyadic(double v) { return std::round(v / kUnit) * kUnit; }

std::vector<Point3> withCorners(std::vector<Point3> points) {
    // The corners fix the bounds at [0, 8]^3: cells of side one.
    points.push_back({0, 0, 0});
    points.push_back({8, 8, 8});
    return points;
}

std::vector<Point3> lattice() {
    std::vector<Point3> points;
    for (int x = 0; x <= 8; ++x)
        for (int y = 0; y <= 8; ++y)
            for (int z = 0; z <= 8; ++z)
                points.push_back({double(x), double(y), double(z)});
    return points;
}

std::vector<Point3> uniform(std::mt19937_64& g, size_t count) {
    std::uniform_real_distribution<double> u(0, 8);
    std::vector<Point3> points;
    for (size_t k = 0; k < count; ++k)
        points.push_back({dyadic(u(g)), dyadic(u(g)), dyadic(u(g))});
    return withCorners(points);
}

// Each coordinate on a cell face or one unit of 1/1024 to either side.
std::vector<Point3> onFaces(std::mt19937_64& g) {
    std::uniform_int_distribution<int> cell(1, 7), side(-1, 1);
    std::vector<Point3> points;
    auto coordinate = [&] { return cell(g) + side(g) * kUnit; };
    while (points.size() < 2046) {
        Point3 p{coordinate(), coordinate(), coordinate()};
        if (std::none_of(points.begin(), points.end(),
                         [&](const Point3& q) { return q.x == p.x && q.y == p.y && q.z == p.z; }))
            points.push_back(p);
    }
    return withCorners(points);
}

// A dense corner and a sparse rest: the sparse points' nearest are many
// rings away, the dense ones' cells crowded.
std::vector<Point3> denseCorner(std::mt19937_64& g) {
    std::uniform_real_distribution<double> near(0, 1), far(0, 8);
    std::vector<Point3> points;
    for (size_t k = 0; k < 1500; ++k)
        points.push_back({dyadic(near(g)), dyadic(near(g)), dyadic(near(g))});
    for (size_t k = 0; k < 60; ++k)
        points.push_back({dyadic(far(g)), dyadic(far(g)), dyadic(far(g))});
    return withCorners(points);
}

// All in the plane z = 3: one cell thick.
std::vector<Point3> flat(std::mt19937_64& g) {
    std::uniform_real_distribution<double> u(0, 8);
    std::vector<Point3> points;
    for (size_t k = 0; k < 1500; ++k)
        points.push_back({dyadic(u(g)), dyadic(u(g)), 3});
    return points;
}

double squaredDistance(const Point3& a, const Point3& b) {
    double dx = a.x - b.x, dy = a.y - b.y, dz = a.z - b.z;
    return dx * dx + dy * dy + dz * dz;
}

struct Case {
    const char* name;
    std::function<std::vector<Point3>(std::mt19937_64&)> make;
};

TEST(NearestGrid, FindsTheNearestPointsOfABruteForce) {
    const std::vector<Case> cases = {
        {"lattice", [](std::mt19937_64&) { return lattice(); }},
        {"uniform", [](std::mt19937_64& g) { return uniform(g, 2046); }},
        {"on the cell faces", onFaces},
        {"dense corner", denseCorner},
        {"flat", flat},
    };
    std::mt19937_64 g(7);
    for (const Case& c : cases) {
        std::vector<Point3> points = c.make(g);
        // Numbered in a shuffled order, as the grid's cells are not.
        std::shuffle(points.begin(), points.end(), g);
        // Each point's 48 nearest distances, by brute force.
        std::vector<std::vector<double>> nearest(points.size());
        for (uint32_t i = 0; i < points.size(); i += kQueryStride) {
            for (uint32_t k = 0; k < points.size(); ++k)
                if (k != i)
                    nearest[i].push_back(squaredDistance(points[i], points[k]));
            std::partial_sort(nearest[i].begin(), nearest[i].begin() + 48, nearest[i].end());
            nearest[i].resize(48);
        }
        // Cells of side one (in [0, 8]^3) and smaller ones.
        for (double perCell : {double(points.size()) / 512, 1.0}) {
            std::optional<hullpeel::NearestGrid> grid =
                hullpeel::nearestGrid(points, {perCell, std::numeric_limits<double>::infinity()});
            ASSERT_TRUE(grid) << c.name;
            for (size_t most : {size_t{16}, size_t{48}}) {
                std::string row = std::string(c.name) + ", " + std::to_string(perCell) + " a cell, " +
                                  std::to_string(most) + " nearest";
                hullpeel::Nearest found;
                for (uint32_t i = 0; i < points.size(); i += kQueryStride) {
                    found.size = 0;
                    found.most = most;
                    hullpeel::searchGrid(*grid, points[i], i, found);
                    ASSERT_EQ(found.size, most) << row << ", point " << i;
                    std::vector<uint32_t> ids(found.id.begin(), found.id.begin() + most);
                    for (size_t k = 0; k < most; ++k) {
                        ASSERT_NE(ids[k], i) << row << ", point " << i;
                        ASSERT_LT(ids[k], points.size()) << row << ", point " << i;
                        ASSERT_EQ(found.distance[k], squaredDistance(points[i], points[ids[k]]))
                            << row << ", point " << i << ", its " << k << "th";
                        ASSERT_EQ(found.distance[k], nearest[i][k]) << row << ", point " << i << ", its " << k << "th";
                    }
                    std::sort(ids.begin(), ids.end());
                    ASSERT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end()) << row << ", point " << i;
                }
            }
        }
    }
}

// Crowded sets, and sets whose extent or cells no double measures (a
// side of infinity, or of nothing), go to the kd-tree.
TEST(NearestGrid, LeavesOtherSetsToTheTree) {
    std::mt19937_64 g(3);
    const double huge = std::numeric_limits<double>::max() / 2;
    const double tiny = std::numeric_limits<double>::denorm_min();
    struct Row {
        const char* name;
        std::vector<Point3> points;
        bool gridded;
    } rows[] = {
        {"spread", uniform(g, 2046), true},
        {"a dense corner", denseCorner(g), false},
        {"one point", {{1, 2, 3}}, false},
        {"near the largest doubles", {{-huge, 0, 0}, {huge, 0, 0}, {0, huge, 0}, {0, 0, -huge}, {1, 1, 1}}, false},
        {"a few of the smallest apart", {{0, 0, 0}, {tiny, 0, 0}, {0, tiny, 0}, {0, 0, tiny}, {tiny, tiny, tiny}}, false},
    };
    for (const Row& row : rows)
        EXPECT_EQ(hullpeel::nearestGrid(row.points, {}).has_value(), row.gridded) << row.name;
}

}  // namespace
