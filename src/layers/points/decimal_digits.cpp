#include "hullpeel/decimal_digits.h"

#include <cfloat>
#include <charconv>
#include <cmath>

namespace hullpeel {

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// 10^k for k <= 22: every one is a double exactly (5^22 < 2^53).
constexpr double powersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

constexpr int32_t kFastDecimals = 22;

// Whether `value` reads back from a decimal of `decimals` places whose
// digits, as an integer, are below 10^15 (15 significant digits at most).
// r = nearbyint(value * 10^k) is that integer when there is one: value is
// within 2^-53 |v| of the decimal v, the product adds one rounding, so
// |value * 10^k - v * 10^k| < 2^-51 * 10^15 < 0.5. And r / 10^k, one
// correctly rounded division of two exact doubles, equals value exactly
// when the decimal r * 10^-k rounds to it.
bool readsBackAt(double value, int32_t decimals, bool& tooManyDigits) {
    double r = std::nearbyint(value * powersOfTen[decimals]);
    if (!(std::fabs(r) < 1e15)) {
        tooManyDigits = true;
        return false;
    }
    return r / powersOfTen[decimals] == value;
}

}  // namespace

// Called on every coordinate of a file: one pass finds the point and the
// exponent, and the digits are counted from where they lie (a loop that
// classified every digit cost the reader twice its time at 10^6 points).
AxisDigits numberDigitsOf(std::string_view text, double value) {
    const char* at = text.data();
    const char* end = at + text.size();
    if (at < end && *at == '-')
        ++at;
    const char* point = nullptr;
    const char* mantissaEnd = at;
    for (; mantissaEnd < end; ++mantissaEnd) {
        char c = *mantissaEnd;
        if (c == '.')
            point = mantissaEnd;
        else if (c == 'e' || c == 'E')
            break;
    }
    const char* first = at;  // the first significant digit
    while (first < mantissaEnd && (*first == '0' || *first == '.'))
        ++first;
    bool nonZero = first < mantissaEnd;
    int64_t significant = (mantissaEnd - first) - (point && point > first ? 1 : 0);
    int64_t fraction = point ? mantissaEnd - point - 1 : 0;
    int64_t exponent = 0;
    if (mantissaEnd + 1 < end) {
        const char* digit = mantissaEnd + 1;
        bool negative = *digit == '-';
        if (*digit == '-' || *digit == '+')
            ++digit;
        for (; digit < end && isDigit(*digit) && exponent < 1'000'000; ++digit)
            exponent = exponent * 10 + (*digit - '0');
        exponent = negative ? -exponent : exponent;
    }
    // An integer's trailing zeros are places too: `1500` is 15 * 10^2, as
    // `1.5e3` is, and both have -2.
    int64_t zeros = 0;
    if (fraction == 0 && nonZero) {
        const char* last = point ? point : mantissaEnd;
        for (; last > first && last[-1] == '0'; --last)
            ++zeros;
    }
    int64_t decimals = fraction - exponent - zeros;
    bool subnormal = value == 0 ? nonZero : std::fabs(value) < DBL_MIN;
    bool binary = significant >= 16 || subnormal || decimals > kMostDecimals;
    if (binary)
        return {0, true};
    // A zero fits every grid; a nonzero value below -kMostDecimals places is
    // beyond every double, and the reader refuses it.
    if (!nonZero || decimals < -kMostDecimals)
        return {kAnyDecimals, false};
    return {static_cast<int32_t>(decimals), false};
}

AxisDigits shortestDigitsOf(double value) {
    char text[64];
    char* end = std::to_chars(text, text + sizeof text, value).ptr;
    return numberDigitsOf(std::string_view(text, static_cast<size_t>(end - text)), value);
}

std::vector<AxisDigits> axisDigitsOf(std::span<const double> coordinates, size_t dimension) {
    std::vector<AxisDigits> axes(dimension);
    size_t rows = dimension == 0 ? 0 : coordinates.size() / dimension;
    for (size_t axis = 0; axis < dimension; ++axis) {
        AxisDigits& digits = axes[axis];
        for (size_t row = 0; row < rows && !digits.binary; ++row) {
            double value = coordinates[row * dimension + axis];
            if (value == 0)
                continue;
            // Most values read back at the places the axis already has: one
            // product, one rounding and one division each. The decimals a
            // value needs are the fewest it reads back at, and those are its
            // shortest decimal's.
            if (!std::isfinite(value)) {
                // The engine refuses it; no grid is made around it.
                digits.binary = true;
                break;
            }
            bool tooManyDigits = std::fabs(value) < DBL_MIN;
            int32_t places = digits.decimals < 0 ? 0 : digits.decimals;
            for (; places <= kFastDecimals && !tooManyDigits; ++places) {
                if (readsBackAt(value, places, tooManyDigits))
                    break;
            }
            if (places == 0 && !tooManyDigits) {
                // value reads back at 0 places and is below 10^15: its
                // trailing zeros, as its shortest decimal shows them.
                auto integer = static_cast<int64_t>(value);
                while (integer % 10 == 0 && places > digits.decimals) {
                    integer /= 10;
                    --places;
                }
                digits.decimals = places;
            } else if (places <= kFastDecimals && !tooManyDigits)
                digits.decimals = places;
            else
                takeDigits(digits, shortestDigitsOf(value));
        }
        if (digits.binary)
            digits.decimals = 0;
    }
    return axes;
}

}  // namespace hullpeel
