// scaleToUnitRange (points/unit_scale.h): far from magnitude 1 the points
// are scaled by a power of two, and only when no coordinate loses a bit.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

#include "points/unit_scale.h"

namespace {

using hullpeel::Point3;
using hullpeel::scaleToUnitRange;

TEST(UnitScale, ScalesFarPointsOnlyWhenExact) {
    const double tiny = 0x1.8p-1000, huge = 0x1.8p+1000;
    struct Case {
        const char* name;
        std::vector<Point3> points;
        bool scaled;
    };
    const std::vector<Case> cases = {
        {"near 1", {{0.5, 3, -7}, {1e-30, 0, 2}}, false},
        {"all zero", {{0, 0, 0}}, false},
        {"tiny", {{tiny, -tiny / 3, 0}, {std::numeric_limits<double>::denorm_min(), tiny, tiny}}, true},
        {"huge", {{huge, -huge / 3, 1}, {huge, 0, 0.5}}, true},
        {"huge beside a coordinate that would lose bits", {{huge, 0, 1e-10}}, false},
        {"huge with a coordinate that would underflow", {{huge, 0, 0}, {0x1.0000000000001p-1000, 0, 0}}, false},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points = c.points;
        EXPECT_EQ(scaleToUnitRange(points), c.scaled) << c.name;
        double largest = 0;
        for (size_t i = 0; i < points.size(); ++i) {
            for (auto [got, was] : {std::pair{points[i].x, c.points[i].x}, std::pair{points[i].y, c.points[i].y},
                                    std::pair{points[i].z, c.points[i].z}}) {
                largest = std::max(largest, std::fabs(got));
                // The same power of two for every coordinate, undone exactly.
                if (was != 0)
                    EXPECT_EQ(got / was, points[0].x / c.points[0].x) << c.name;
                else
                    EXPECT_EQ(got, 0.0) << c.name;
            }
        }
        if (c.scaled) {
            EXPECT_GE(largest, 1.0) << c.name;
            EXPECT_LT(largest, 2.0) << c.name;
        } else {
            EXPECT_TRUE(std::equal(points.begin(), points.end(), c.points.begin(), [](Point3 a, Point3 b) {
                return a.x == b.x && a.y == b.y && a.z == b.z;
            })) << c.name;
        }
    }
}

}  // namespace
