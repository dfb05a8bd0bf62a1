#include "hullpeel/decimal_grid.h"

#include <charconv>
#include <cmath>
#include <optional>
#include <stdexcept>

namespace hullpeel {

namespace {

constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int32_t kFastDecimals = 22;      // 10^22 is the last power of ten a double holds exactly
constexpr double kFastLimit = 0x1p50;      // see onGridFast
constexpr WideInteger kGridLimit = WideInteger{1} << 53;  // every integer below is a double
constexpr WideInteger kWideLimit = WideInteger{1} << 120;  // far beyond any grid, far below overflow

// The integer v * 10^decimals, v the decimal `value` reads from, when the
// product is below 2^50 in magnitude: value is within 2^-53 |v| of v (a normal
// double rounded from v), the product adds one rounding of at most 2^-53
// of itself, so |value * 10^k - v * 10^k| <= 2^-52 * 2^50 * (1 + 2^-53)
// < 0.26 (and v * 10^k is below 2^50 + 1), and the nearest integer is
// v * 10^k, an integer by the choice of k. 10^k is exact up to k = 22.
// For k < 0 the product is a division by 10^-k, also one rounding, with
// the same bound.
double scaled(double value, int32_t decimals) {
    return decimals >= 0 ? value * powersOfTen[decimals] : value / powersOfTen[-decimals];
}

bool fitsFast(double value, int32_t decimals) {
    return -kFastDecimals <= decimals && decimals <= kFastDecimals && std::fabs(scaled(value, decimals)) < kFastLimit;
}

// The integer itself, when fitsFast.
double onGridFast(double value, int32_t decimals) {
    return std::nearbyint(scaled(value, decimals)) + 0.0;
}

// The same integer from the digits of std::to_chars' shortest decimal of
// `value`, exactly. That decimal is v itself: v has at most 15
// significant digits (DBL_DIG, or the axis would be binary), and two
// decimals of 15 digits never round to one double, so no other decimal
// as short reads back to it. Nothing when the integer passes 2^120 or v
// has more places than `decimals` (which the digits rule out).
std::optional<WideInteger> onGridExact(double value, int32_t decimals) {
    if (value == 0)
        return WideInteger{0};
    if (!std::isfinite(value))
        return std::nullopt;
    char text[64];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    const char* at = text;
    bool negative = *at == '-';
    at += negative ? 1 : 0;
    WideInteger significand = 0;
    int64_t power = 0;  // v = significand * 10^power
    bool inFraction = false;
    for (; at < end && *at != 'e'; ++at) {
        if (*at == '.') {
            inFraction = true;
            continue;
        }
        significand = significand * 10 + (*at - '0');
        power -= inFraction ? 1 : 0;
    }
    if (at < end) {
        int exponent = 0;
        std::from_chars(at + (at[1] == '+' ? 2 : 1), end, exponent);
        power += exponent;
    }
    power += decimals;
    for (; power < 0; ++power) {
        if (significand % 10 != 0)
            return std::nullopt;
        significand /= 10;
    }
    for (; power > 0; --power) {
        significand *= 10;
        if (significand >= kWideLimit)
            return std::nullopt;
    }
    return negative ? -significand : significand;
}

std::optional<WideInteger> onGrid(double value, int32_t decimals) {
    if (fitsFast(value, decimals))
        return static_cast<WideInteger>(onGridFast(value, decimals));
    return onGridExact(value, decimals);
}

// One axis over all sets whose values are not all below 2^50 on it: the
// exact integers' range decides whether they fit, shifted by its middle
// if need be.
AxisGrid exactAxisGridOf(std::span<const std::span<const double>> sets, size_t dimension, size_t axis,
                         int32_t decimals) {
    WideInteger least = 0, most = 0;
    bool first = true;
    for (std::span<const double> set : sets) {
        for (size_t at = axis; at < set.size(); at += dimension) {
            std::optional<WideInteger> integer = onGrid(set[at], decimals);
            if (!integer)
                return {};
            least = first || *integer < least ? *integer : least;
            most = first || *integer > most ? *integer : most;
            first = false;
        }
    }
    if (-kGridLimit < least && most < kGridLimit)
        return {true, decimals, 0};
    WideInteger middle = least + (most - least) / 2;
    if (most - middle < kGridLimit && middle - least < kGridLimit)
        return {true, decimals, middle};
    return {};
}

}  // namespace

// Most sets have every value below 2^50 on its axis's grid: one pass over
// the rows in order (one product and one rounding a value) decides them,
// and only the other axes take the exact path.
DecimalGrid decimalGridOf(std::span<const std::span<const double>> sets, std::span<const AxisDigits> digits) {
    size_t dimension = digits.size();
    DecimalGrid grid;
    if (dimension == 0)
        return grid;
    std::vector<int32_t> decimals(dimension);
    std::vector<bool> allFast(dimension);
    for (size_t axis = 0; axis < dimension; ++axis) {
        decimals[axis] = digits[axis].decimals == kAnyDecimals ? 0 : digits[axis].decimals;
        allFast[axis] = !digits[axis].binary && -kFastDecimals <= decimals[axis] && decimals[axis] <= kFastDecimals;
    }
    for (std::span<const double> set : sets) {
        for (size_t row = 0; row + dimension <= set.size(); row += dimension) {
            for (size_t axis = 0; axis < dimension; ++axis) {
                if (allFast[axis] && !fitsFast(set[row + axis], decimals[axis]))
                    allFast[axis] = false;
            }
        }
    }
    for (size_t axis = 0; axis < dimension; ++axis) {
        if (digits[axis].binary)
            grid.axes.push_back({});
        else if (allFast[axis])
            grid.axes.push_back({true, decimals[axis], 0});
        else
            grid.axes.push_back(exactAxisGridOf(sets, dimension, axis, decimals[axis]));
    }
    return grid;
}

bool changesNothing(const DecimalGrid& grid) {
    for (const AxisGrid& axis : grid.axes) {
        if (axis.decimal && (axis.decimals != 0 || axis.shift != 0))
            return false;
    }
    return true;
}

void moveOntoGrid(const DecimalGrid& grid, std::span<double> coordinates) {
    size_t dimension = grid.axes.size();
    if (dimension == 0)
        return;
    for (size_t row = 0; row + dimension <= coordinates.size(); row += dimension) {
        for (size_t axis = 0; axis < dimension; ++axis) {
            const AxisGrid& scale = grid.axes[axis];
            if (!scale.decimal)
                continue;
            double& value = coordinates[row + axis];
            // Without a shift the fast integer is the value itself: no wide
            // integer on the way, whose conversions are calls (the step took
            // 47 ms of a 10^6-point run with them, 8 ms without).
            if (scale.shift == 0 && fitsFast(value, scale.decimals)) {
                value = onGridFast(value, scale.decimals);
                continue;
            }
            std::optional<WideInteger> integer = onGrid(value, scale.decimals);
            if (!integer)
                throw std::logic_error("moveOntoGrid: a value the grid was not made for");
            value = static_cast<double>(*integer - scale.shift) + 0.0;
        }
    }
}

}  // namespace hullpeel
