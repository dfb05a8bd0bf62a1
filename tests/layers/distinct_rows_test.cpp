// The merge of equal rows (points/distinct_rows.h) against a reference of
// the test's own: a std::map from each row's values, with -0.0 taken as
// 0.0, to the rows holding them. The large sets are past the size at which
// the merge works in chunks on the pool, with runs of copies across the
// chunks' borders.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <random>
#include <string>
#include <vector>

#include "hullpeel/layer_errors.h"
#include "points/distinct_rows.h"

namespace {

void expectReferenceMerge(const std::vector<double>& values, size_t dimension, const std::string& name) {
    std::map<std::vector<double>, std::vector<size_t>> rowsOf;
    const size_t count = values.size() / dimension;
    for (size_t i = 0; i < count; ++i) {
        std::vector<double> key(values.begin() + static_cast<std::ptrdiff_t>(i * dimension),
                                values.begin() + static_cast<std::ptrdiff_t>((i + 1) * dimension));
        for (double& v : key)
            v = v == 0 ? 0.0 : v;
        rowsOf[key].push_back(i);
    }
    hullpeel::DistinctRows merged = hullpeel::distinctRowsOf({values, dimension});
    ASSERT_EQ(merged.dimension, dimension) << name;
    ASSERT_EQ(merged.size(), rowsOf.size()) << name;
    ASSERT_EQ(merged.distinctOf.size(), count) << name;
    size_t k = 0;
    for (const auto& [key, rows] : rowsOf) {
        for (size_t a = 0; a < dimension; ++a) {
            ASSERT_EQ(merged.row(k)[a], key[a]) << name << ": distinct row " << k;
            ASSERT_FALSE(std::signbit(merged.row(k)[a]) && merged.row(k)[a] == 0) << name << ": -0.0 kept";
        }
        ASSERT_EQ(merged.copies[k], rows.size()) << name << ": distinct row " << k;
        for (size_t i : rows)
            ASSERT_EQ(merged.distinctOf[i], k) << name << ": input row " << i;
        ++k;
    }
}

// Seeded rows with each value one of `levels` steps in [-1, 1].
std::vector<double> gridRows(size_t count, size_t dimension, int levels, uint64_t seed) {
    std::mt19937_64 random(seed);
    std::uniform_int_distribution<int> step(0, levels - 1);
    std::vector<double> values(count * dimension);
    for (double& v : values)
        v = levels == 1 ? 0.0 : -1.0 + 2.0 * step(random) / (levels - 1);
    return values;
}

TEST(DistinctRows, EqualTheMapOfValues) {
    const double z = 0.0, nz = -0.0;
    struct Case {
        std::string name;
        std::vector<double> values;
        size_t dimension;
    } cases[] = {
        {"empty", {}, 2},
        {"one row", {1, 2}, 2},
        {"-0.0 and 0.0 are one value, in the plane", {nz, 1, z, 1, 1, nz, 1, z}, 2},
        {"-0.0 and 0.0 are one value, in space", {nz, nz, nz, z, z, z, 1, 2, 3}, 3},
        {"copies apart, in 4 dimensions", {1, 2, 3, 4, 0, 0, 0, 0, 1, 2, 3, 4, nz, z, nz, z}, 4},
        {"the plane: few values, long runs across the chunks", gridRows(50000, 2, 4, 1), 2},
        {"the plane: half of the rows distinct", gridRows(40000, 2, 200, 2), 2},
        {"the plane: one value", gridRows(20000, 2, 1, 3), 2},
        {"space: few values", gridRows(50000, 3, 3, 4), 3},
        {"space: most rows distinct", gridRows(30000, 3, 100, 5), 3},
        {"5 dimensions", gridRows(10000, 5, 3, 6), 5},
    };
    for (const Case& c : cases)
        expectReferenceMerge(c.values, c.dimension, c.name);
}

// The row a failure names is the first bad one in row order, whichever
// thread meets a bad value first.
TEST(DistinctRows, NameTheFirstNonFiniteRow) {
    const double nan = std::numeric_limits<double>::quiet_NaN(), inf = std::numeric_limits<double>::infinity();
    for (size_t dimension : {2, 3, 4}) {
        std::vector<double> values = gridRows(60000, dimension, 50, 7);
        values[41000 * dimension + 1] = nan;
        values[52000 * dimension] = -inf;
        values[9000 * dimension + dimension - 1] = inf;
        try {
            hullpeel::distinctRowsOf({values, dimension});
            ADD_FAILURE() << dimension << " dimensions: no failure";
        } catch (const hullpeel::NonFinitePoint& failure) {
            EXPECT_EQ(failure.row, 9000u) << dimension << " dimensions";
        }
    }
}

}  // namespace
