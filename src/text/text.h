// Words and numbers of the tool's texts. Texts are bytes: a character is a
// code from 0 to 255, nothing is decoded, trimmed or translated.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// Exactly tab, line feed, vertical tab, form feed, carriage return, space
// and the no-break space (160).
inline bool isWhiteSpace(unsigned char c) {
    return (c >= 9 && c <= 13) || c == 32 || c == 160;
}

// The next word of `text` at or after `pos`, which is moved past it; an
// empty view when no word is left.
inline std::string_view nextWord(std::string_view text, size_t& pos) {
    size_t n = text.size();
    while (pos < n && isWhiteSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    size_t start = pos;
    while (pos < n && !isWhiteSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return text.substr(start, pos - start);
}

// Decimal, no leading zeros, "-" before a negative value.
std::string formatInteger(int64_t value);
// Appends the decimal digits of `value` to `out` without a temporary.
void appendInteger(std::string& out, int64_t value);
