// Reading a word as a signed 32-bit integer with the tool's grammar:
// parentheses, minus tokens, hexadecimal, octal and decimal numerals with an
// optional non-negative exponent, values taken modulo 2^32.
#pragma once

#include <cstdint>
#include <string_view>

// Throws ErrorCall "Prelude.read: no parse" unless the whole text is one
// integer expression.
int32_t parseInt(std::string_view text);
