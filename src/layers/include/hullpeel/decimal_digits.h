// What the decimal text of a set's values says about each axis, for the
// decimal grid (decimal_grid.h): the most digits after the decimal point,
// and whether some value is a double's print-out rather than a decimal
// meant as written. The command's reader scans the file's text; a caller
// with doubles only (an array) scans their shortest decimals, the text
// `repr` shows and a reader of the printed file sees.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace hullpeel {

// Which values the exact engine peels: the decimals the text holds (on a
// grid where they are integers), or the binary doubles they round to.
enum class ValuesMeant { decimal, binary };

// Digits after the decimal point beyond which a value is no decimal the
// grid can hold: below 1e-308 a double is subnormal, and nothing of 400
// places fits the grid beside a value of magnitude 1.
inline constexpr int32_t kMostDecimals = 400;

// The decimals of a zero, or of an axis with no value but zeros: a zero is
// an integer on every grid.
inline constexpr int32_t kAnyDecimals = INT32_MIN;

// `decimals` is negative for values written with an exponent beyond their
// digits: `1.5e300` has -299, so that an axis of such values is the
// integers value * 10^-299 (15, ...), not doubles.
struct AxisDigits {
    int32_t decimals = kAnyDecimals;  // the most digits after the point of a value, the exponent applied
    // A value of 16 significant digits or more (a double printed in full:
    // its double is what it means), or one no double holds as a normal
    // number (subnormal, rounded to 0, or beyond kMostDecimals places).
    bool binary = false;
};

// One number's digits: `text` as std::from_chars matched it (a minus, the
// digits, a point, an exponent), `value` the double it read. `1.25` has
// 2 decimals, `-3` 0, `1.5e-3` 4, `2E5` -5, `1500` 0; `1.500` has 3 (as
// written); a zero has kAnyDecimals.
AxisDigits numberDigitsOf(std::string_view text, double value);

inline void takeDigits(AxisDigits& axis, AxisDigits number) {
    axis.decimals = number.decimals > axis.decimals ? number.decimals : axis.decimals;
    axis.binary = axis.binary || number.binary;
}

// The digits of the shortest decimal that reads back to `value`
// (std::to_chars' shortest form).
AxisDigits shortestDigitsOf(double value);

// The digits of every axis of row-major `coordinates`, `dimension` values a
// row, each value taken as its shortest decimal. An axis stops being read
// once it is binary.
std::vector<AxisDigits> axisDigitsOf(std::span<const double> coordinates, size_t dimension);

}  // namespace hullpeel
