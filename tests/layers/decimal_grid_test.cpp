// The digits of numbers as written, the digits of doubles as their
// shortest decimals (the fast search against std::to_chars on many random
// values), and the grid: its integers exact, its shift, and the axes it
// leaves as doubles.
#include <gtest/gtest.h>

#include <charconv>
#include <cmath>
#include <cstdio>
#include <random>
#include <span>
#include <string>
#include <vector>

#include "hullpeel/decimal_digits.h"
#include "hullpeel/decimal_grid.h"

namespace {

using hullpeel::AxisDigits;

double parsed(const std::string& text) {
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return value;
}

std::string shortest(double value) {
    char text[64];
    return std::string(text, std::to_chars(text, text + sizeof text, value).ptr);
}

TEST(DecimalDigits, AsWritten) {
    struct Row {
        const char* text;
        int32_t decimals;
        bool binary;
    };
    const Row rows[] = {
        {"1.25", 2, false},
        {"-3", 0, false},
        {"-30", -1, false},
        {"1.5e-3", 4, false},
        {"2E5", -5, false},                   // a multiple of 10^5 as written
        {"1500", -2, false},                  // so is an integer's trailing zeros
        {"1500.", -2, false},
        {"1500.0", 1, false},
        {"2.5e+1", 0, false},
        {"12.25E1", 1, false},
        {"1.500", 3, false},
        {"-0.00", hullpeel::kAnyDecimals, false},  // zero is on every grid
        {"0.000123", 6, false},
        {".5", 1, false},
        {"7.", 0, false},
        {"123456789012345", 0, false},        // 15 digits
        {"0.123456789012345", 15, false},
        {"1234567890123456", 0, true},        // 16 digits: a double printed in full
        {"0.1000000000000000", 0, true},      // as written: 16 digits
        {"0.30000000000000004", 0, true},
        {"1e-300", 300, false},
        {"1e-400", 0, true},                  // rounds to 0
        {"5e-324", 0, true},                  // subnormal
        {"1e300", -300, false},
        {"1.5e300", -299, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        AxisDigits digits = hullpeel::numberDigitsOf(row.text, parsed(row.text));
        EXPECT_EQ(digits.decimals, row.decimals);
        EXPECT_EQ(digits.binary, row.binary);
    }
}

// Values as a NumPy user has them: read from decimals of 0 to 17 digits,
// tiny and huge ones, integers and full doubles.
std::vector<double> randomValues(size_t count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> places(0, 17), magnitude(-30, 30), kind(0, 3);
    std::uniform_real_distribution<double> unit(-1, 1);
    std::vector<double> values;
    for (size_t i = 0; i < count; ++i) {
        char text[64];
        switch (kind(rng)) {
        case 0:  // a decimal of a few places
            std::snprintf(text, sizeof text, "%.*f", places(rng), unit(rng) * std::pow(10.0, places(rng) % 8));
            values.push_back(parsed(text));
            break;
        case 1:  // a few significant digits at any magnitude
            std::snprintf(text, sizeof text, "%.*ge%d", 1 + places(rng) % 15, unit(rng), magnitude(rng));
            values.push_back(parsed(text));
            break;
        case 2:
            values.push_back(std::ldexp(unit(rng), magnitude(rng)));
            break;
        default:
            values.push_back(std::nearbyint(unit(rng) * 1e6));
        }
    }
    return values;
}

TEST(DecimalDigits, OfDoublesAreTheirShortestDecimals) {
    for (double value : randomValues(200000, 7)) {
        std::vector<double> column = {value};
        AxisDigits fast = hullpeel::axisDigitsOf(column, 1)[0];
        AxisDigits written = hullpeel::numberDigitsOf(shortest(value), value);
        ASSERT_EQ(fast.binary, written.binary) << shortest(value);
        if (!written.binary) {
            ASSERT_EQ(fast.decimals, written.decimals) << shortest(value);
        }
    }
}

TEST(DecimalDigits, OfAColumnAreThoseOfItsValues) {
    std::vector<double> values = randomValues(20000, 8);
    for (size_t start = 0; start + 50 <= values.size(); start += 50) {
        std::span<const double> column(values.data() + start, 50);
        AxisDigits want;
        for (double value : column)
            hullpeel::takeDigits(want, hullpeel::numberDigitsOf(shortest(value), value));
        AxisDigits got = hullpeel::axisDigitsOf(column, 1)[0];
        ASSERT_EQ(got.binary, want.binary) << start;
        if (!want.binary) {
            ASSERT_EQ(got.decimals, want.decimals) << start;
        }
    }
    // A NaN or an infinity leaves its axis to the engine, which refuses it.
    std::vector<double> rows = {0.5, NAN, 0.25, 1.0};
    std::vector<AxisDigits> axes = hullpeel::axisDigitsOf(rows, 2);
    EXPECT_FALSE(axes[0].binary);
    EXPECT_TRUE(axes[1].binary);
}

struct GridCase {
    const char* name;
    std::vector<std::string> column;  // one axis's values as written
    bool decimal;                     // whether the axis goes onto a grid
    std::vector<double> integers;     // the values there, when it does
};

TEST(DecimalGrid, OneAxis) {
    const GridCase cases[] = {
        {"tenths", {"0.1", "0.2", "0.7", "-0.3"}, true, {1, 2, 7, -3}},
        {"places from the exponent", {"1.5e-3", "2E2", "0.25"}, true, {15, 2000000, 2500}},
        {"integers stay", {"3", "-7", "0"}, true, {3, -7, 0}},
        // Beyond 2^50 on the grid: the exact path through the shortest decimal.
        {"a large value and a small place", {"123456789012345", "0.5"}, true, {1234567890123450, 5}},
        {"below 2^53", {"900719925474.099", "-0.0001"}, true, {9007199254740990, -1}},
        // Past 2^53 but spanning less: shifted by the middle of the range.
        {"shifted", {"900719925474.1", "-0.0001"}, true, {4503599627370501, -4503599627370500}},
        {"far from 0, close together", {"1e20", "1.00000000000001e20"}, true, {100000000000000, 100000000000001}},
        {"shifted after the exponent", {"1e20", "1.0000000000000001e20", "1"}, false, {}},
        // Written with an exponent beyond their digits: multiples of 10^-k.
        {"huge values", {"1.5e300", "2.5E300", "-1e299"}, true, {15, 25, -1}},
        {"huge beside zero", {"0", "1.5e300", "-0.000"}, true, {0, 15, 0}},
        {"in units of 10^23", {"1.2e23", "3e23", "-4.56e25"}, true, {12, 30, -4560}},
        {"zeros only", {"0", "0.00"}, true, {0, 0}},
        {"too wide to shift", {"900719925474.1", "-900719925474.1", "0.0001"}, false, {}},
        {"1e-30 beside 1", {"1e-30", "1"}, false, {}},
    };
    for (const GridCase& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<double> values;
        AxisDigits digits;
        for (const std::string& text : c.column) {
            values.push_back(parsed(text));
            hullpeel::takeDigits(digits, hullpeel::numberDigitsOf(text, values.back()));
        }
        std::span<const double> sets[] = {values};
        hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, std::span<const AxisDigits>(&digits, 1));
        ASSERT_EQ(grid.axes.size(), 1u);
        EXPECT_EQ(grid.axes[0].decimal, c.decimal);
        std::vector<double> moved = values;
        hullpeel::moveOntoGrid(grid, moved);
        EXPECT_EQ(moved, c.decimal ? c.integers : values);
    }
}

TEST(DecimalGrid, AxesOneByOneAndSetsShareOne) {
    // x on tenths, y a double printed in full, z on thousandths.
    std::vector<double> data = {0.1, 0.30000000000000004, 1.001, 0.7, 2.0, -0.002};
    std::vector<double> queries = {0.25, 1.0, 5.0};
    std::vector<AxisDigits> digits = {{1, false}, {0, true}, {3, false}};
    AxisDigits queryX = hullpeel::numberDigitsOf("0.25", 0.25);
    hullpeel::takeDigits(digits[0], queryX);
    std::span<const double> sets[] = {data, queries};
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, digits);
    EXPECT_FALSE(hullpeel::changesNothing(grid));
    hullpeel::moveOntoGrid(grid, data);
    hullpeel::moveOntoGrid(grid, queries);
    EXPECT_EQ(data, (std::vector<double>{10, 0.30000000000000004, 1001, 70, 2.0, -2}));
    EXPECT_EQ(queries, (std::vector<double>{25, 1.0, 5000}));

    // No axes (an empty file without --dim): no grid, and nothing moves.
    std::vector<double> noRows;
    std::span<const double> emptySets[] = {noRows};
    hullpeel::DecimalGrid empty = hullpeel::decimalGridOf(emptySets, {});
    EXPECT_TRUE(empty.axes.empty());
    hullpeel::moveOntoGrid(empty, noRows);

    std::vector<double> integers = {1, 2, 3, 4};
    std::vector<AxisDigits> none = {{0, false}, {0, true}};
    std::span<const double> intSets[] = {integers};
    EXPECT_TRUE(hullpeel::changesNothing(hullpeel::decimalGridOf(intSets, none)));
}

}  // namespace
