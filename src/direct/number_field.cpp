#include "direct/number_field.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool isDigit(char c) { return c >= '0' && c <= '9'; }

// The power of ten of the first significant digit of a decimal that
// from_chars matched, plus one (0.5 -> 0, 12 -> 2), saturated far beyond
// the range of a double. Negative or zero means below 1 in magnitude.
int64_t decimalMagnitude(std::string_view text) {
    size_t at = text[0] == '-' ? 1 : 0;
    int64_t integerDigits = 0;
    bool significant = false;
    for (; at < text.size() && isDigit(text[at]); ++at) {
        significant = significant || text[at] != '0';
        integerDigits += significant ? 1 : 0;
    }
    int64_t fractionZeros = 0;
    if (at < text.size() && text[at] == '.') {
        for (++at; at < text.size() && isDigit(text[at]); ++at) {
            if (!significant && text[at] == '0')
                ++fractionZeros;
            else
                significant = true;
        }
    }
    int64_t exponent = 0;
    if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
        ++at;
        bool negative = text[at] == '-';
        if (text[at] == '-' || text[at] == '+')
            ++at;
        for (; at < text.size() && exponent < 1'000'000; ++at)
            exponent = exponent * 10 + (text[at] - '0');
        exponent = negative ? -exponent : exponent;
    }
    return integerDigits > 0 ? integerDigits + exponent : exponent - fractionZeros;
}

}  // namespace

NumberField readNumberField(std::string_view field) {
    while (!field.empty() && isBlank(field.front()))
        field.remove_prefix(1);
    while (!field.empty() && isBlank(field.back()))
        field.remove_suffix(1);
    // from_chars takes no plus sign; a number written with one is still a
    // number, but "+-1" is not.
    if (field.size() > 1 && field[0] == '+' && field[1] != '-')
        field.remove_prefix(1);
    if (field.empty())
        return {};

    double value = 0;
    auto [end, error] = std::from_chars(field.data(), field.data() + field.size(), value);
    if (end != field.data() + field.size())
        return {};
    if (error == std::errc::result_out_of_range) {
        // Too small for a double rounds to zero; too large is no number.
        if (decimalMagnitude(field) <= 0)
            return {NumberStatus::ok, 0.0, field};
        return {NumberStatus::notFinite, 0.0, {}};
    }
    if (error != std::errc{})
        return {};
    if (!std::isfinite(value))
        return {NumberStatus::notFinite, 0.0, {}};
    return {NumberStatus::ok, value + 0.0, field};
}
