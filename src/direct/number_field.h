// One coordinate field of a point line: a decimal number read with
// std::from_chars, blanks and tabs around it allowed.
#pragma once

#include <string_view>

enum class NumberStatus {
    ok,
    notNumber,  // empty, stray bytes, a second sign, hexadecimal, ...
    notFinite,  // NaN, an infinity, or a magnitude beyond the largest double
};

struct NumberField {
    NumberStatus status = NumberStatus::notNumber;
    double value = 0;  // when ok; -0 is read as 0, so equal values compare equal
    std::string_view text = {};  // when ok: the number without the blanks and the plus sign around it
};

NumberField readNumberField(std::string_view field);
