/*
 * Formats integers as decimal text through a stack buffer.
 */
#include "text/text.h"

#include <charconv>

void appendInteger(std::string& out, int64_t value) {
    // The longest value, -9223372036854775808, takes 20 characters, so to_chars always has room.
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string formatInteger(int64_t value) {
    std::string text;
    appendInteger(text, value);
    return text;
}
