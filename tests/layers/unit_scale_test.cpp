// scaleToUnitRange (points/unit_scale.h): far from magnitude 1 the points
// are scaled by a power of two that brings their median magnitude near 1,
// and only as far as no coordinate loses a bit by it.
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
        int scaledBy;  // the power of two expected, 0 when left alone
    };
    const std::vector<Case> cases = {
        {"near 1", {{0.5, 3, -7}, {1e-30, 0, 2}}, 0},
        {"all zero", {{0, 0, 0}}, 0},
        {"tiny", {{tiny, -tiny / 3, 0}, {std::numeric_limits<double>::denorm_min(), tiny, tiny}}, 1000},
        {"huge", {{huge, -huge / 3, 1}, {huge, 0, 0.5}}, -1000},
        // 1e-10 is 0x1.b7cdfd9d7bdbbp-34: down by more than 988 it would
        // leave the normal range.
        {"huge beside 1e-10, as far as it stays exact", {{huge, 0, 1e-10}}, -988},
        {"huge beside a coordinate near 2^-1000", {{huge, 0, 0}, {0x1.0000000000001p-1000, 0, 0}}, -22},
        {"huge beside a subnormal", {{huge, 0, std::numeric_limits<double>::denorm_min()}}, 0},
        // The median is the cluster's: the far point 2^997 times farther.
        {"a cluster near 1e-300 beside (1, 1, 1)",
         {{0x1.2p-997, 0x1.4p-997, 0x1.6p-997}, {0x1.3p-997, 0x1.5p-997, 0x1.1p-997},
          {0x1.7p-997, 0x1.2p-997, 0x1.3p-997}, {1, 1, 1}},
         997},
        {"a cluster near 1 beside 1e100", {{0.5, 0.25, 0.75}, {0.125, 0.5, 0.5}, {0.5, 0.5, 0.5}, {1e100, 0, 0}}, 0},
    };
    for (const Case& c : cases) {
        std::vector<Point3> points = c.points;
        EXPECT_EQ(scaleToUnitRange(points), c.scaledBy != 0) << c.name;
        for (size_t i = 0; i < points.size(); ++i) {
            for (auto [got, was] : {std::pair{points[i].x, c.points[i].x}, std::pair{points[i].y, c.points[i].y},
                                    std::pair{points[i].z, c.points[i].z}}) {
                // The same power of two for every coordinate, undone exactly.
                EXPECT_EQ(got, std::ldexp(was, c.scaledBy)) << c.name << ", point " << i;
                EXPECT_EQ(std::ldexp(got, -c.scaledBy), was) << c.name << ", point " << i;
            }
        }
    }
}

}  // namespace
