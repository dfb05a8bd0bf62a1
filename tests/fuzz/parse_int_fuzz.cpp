// parseInt against a slow reference of its grammar: the text is cut into
// tokens first, then read by recursive descent, with every numeral's exact
// value taken modulo 2^32.
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "base/io_error.h"
#include "text/parse_int.h"

namespace {

// The parameter is unsigned so that byte 160 compares as 160; as a signed char it would be
// negative and never match.
bool referenceWhiteSpace(unsigned char c) {
    return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 160;
}

// The loop ends at the literal's terminating zero, so a zero byte in the input is not a symbol.
bool referenceSymbol(unsigned char c) {
    for (const char* s = "!@#$%&*+./<=>?\\^|:-~"; *s; ++s)
        if (static_cast<unsigned char>(*s) == c)
            return true;
    return false;
}

// 99 is above every base used here (8, 10 and 16), so the single test "value < base" also stops at
// bytes that are no digit at all.
int digitValue(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return 99;
}

enum class Kind { Open, Close, Minus, Number, Unusable };

struct Token {
    Kind kind;
    uint32_t value = 0;  // of a Number, modulo 2^32
};

// Digits of `base` from `at` as far as they go.
size_t digitsEnd(const std::string& s, size_t at, int base) {
    // Returns `at` itself when no digit stands there, even past the end of the text, so callers
    // detect "at least one digit" by comparing the result with the start.
    while (at < s.size() && digitValue(static_cast<unsigned char>(s[at])) < base)
        ++at;
    return at;
}

uint32_t valueOf(const std::string& s, size_t from, size_t to, int base) {
    uint64_t value = 0;
    // Reducing after every digit keeps value below 2^32, so the next multiplication by at most 16
    // cannot overflow 64 bits. The decimal numeral 4294967297 gives 1.
    for (size_t i = from; i < to; ++i)
        value = (value * static_cast<uint64_t>(base) +
                 static_cast<uint64_t>(digitValue(static_cast<unsigned char>(s[i])))) % (1ull << 32);
    return static_cast<uint32_t>(value);
}

// One numeral starting at a decimal digit; `at` moves past it.
Token lexNumeral(const std::string& s, size_t& at) {
    // strchr also finds the terminating zero of `set`, so a zero byte in the text has to be ruled
    // out first.
    auto is = [&](size_t i, const char* set) {
        return i < s.size() && s[i] != '\0' && std::strchr(set, s[i]) != nullptr;
    };
    // The prefix counts only with a digit behind it. "0x1F" is 31, but "0x" falls through to the
    // decimal reading: the numeral is 0 and the x becomes an unusable token of its own.
    if (s[at] == '0' && is(at + 1, "xX") && digitsEnd(s, at + 2, 16) > at + 2) {
        size_t end = digitsEnd(s, at + 2, 16);
        Token t{Kind::Number, valueOf(s, at + 2, end, 16)};
        at = end;
        return t;
    }
    if (s[at] == '0' && is(at + 1, "oO") && digitsEnd(s, at + 2, 8) > at + 2) {
        size_t end = digitsEnd(s, at + 2, 8);
        Token t{Kind::Number, valueOf(s, at + 2, end, 8)};
        at = end;
        return t;
    }
    size_t end = digitsEnd(s, at, 10);
    uint32_t mantissa = valueOf(s, at, end, 10);
    bool fraction = false;
    // A dot belongs to the numeral only if a digit follows. In "1." the numeral ends before the
    // dot, which lex then turns into an unusable token.
    if (is(end, ".") && digitsEnd(s, end + 1, 10) > end + 1) {
        fraction = true;
        end = digitsEnd(s, end + 1, 10);
    }
    bool negativeExponent = false;
    std::string exponentDigits;
    bool hasExponent = false;
    // The exponent is looked at through digitsAt, and `end` moves only once a digit is found, so
    // "1e+" leaves the numeral 1 and the rest for lex.
    if (is(end, "eE")) {
        size_t digitsAt = end + 1;
        bool minus = false;
        if (is(digitsAt, "+-")) {
            minus = s[digitsAt] == '-';
            ++digitsAt;
        }
        size_t digitsStop = digitsEnd(s, digitsAt, 10);
        if (digitsStop > digitsAt) {
            hasExponent = true;
            negativeExponent = minus;
            exponentDigits = s.substr(digitsAt, digitsStop - digitsAt);
            end = digitsStop;
        }
    }
    at = end;
    // Any fraction makes the numeral unusable, even where the value is whole, as in "1.0" or
    // "1.5e1".
    if (fraction)
        return {Kind::Unusable};
    if (!hasExponent)
        return {Kind::Number, mantissa};
    // A zero exponent is settled before the sign is looked at, so "5e-0" is 5. Any other negative
    // exponent is refused, even in "10e-1".
    size_t firstNonZero = exponentDigits.find_first_not_of('0');
    if (firstNonZero == std::string::npos)
        return {Kind::Number, mantissa};  // 10^0
    if (negativeExponent)
        return {Kind::Unusable};
    // With leading zeros gone the length shows the size: three or more digits mean at least 100,
    // so stoi only ever sees one or two digits and cannot overflow. "1e007" becomes "7".
    std::string significant = exponentDigits.substr(firstNonZero);
    // 10^e = 2^e * 5^e is a multiple of 2^32 once e >= 32.
    if (significant.size() > 2 || std::stoi(significant) >= 32)
        return {Kind::Number, 0};
    uint64_t value = mantissa;
    for (int i = 0; i < std::stoi(significant); ++i)
        value = value * 10 % (1ull << 32);
    return {Kind::Number, static_cast<uint32_t>(value)};
}

std::vector<Token> lex(const std::string& s) {
    std::vector<Token> tokens;
    size_t at = 0;
    while (at < s.size()) {
        unsigned char c = static_cast<unsigned char>(s[at]);
        if (referenceWhiteSpace(c)) {
            ++at;
        } else if (c == '(') {
            tokens.push_back({Kind::Open});
            ++at;
        } else if (c == ')') {
            tokens.push_back({Kind::Close});
            ++at;
        } else if (referenceSymbol(c)) {
            size_t start = at;
            while (at < s.size() && referenceSymbol(static_cast<unsigned char>(s[at])))
                ++at;
            // A run of symbols is one token, so "--5" starts with an unusable one, while "- -5"
            // gives two Minus tokens and reads as 5.
            tokens.push_back({at - start == 1 && c == '-' ? Kind::Minus : Kind::Unusable});
        } else if (c >= '0' && c <= '9') {
            tokens.push_back(lexNumeral(s, at));
        } else {
            // A word, a quote, other punctuation: nothing the grammar takes.
            tokens.push_back({Kind::Unusable});
            ++at;
        }
    }
    return tokens;
}

// expression = "(" expression ")" | "-" expression | numeral
std::optional<uint32_t> expression(const std::vector<Token>& tokens, size_t& at) {
    if (at >= tokens.size())
        return std::nullopt;
    // The token is consumed before its kind is known. After a failure `at` is therefore not
    // restored, which is harmless because the nullopt passes up through every level.
    Token t = tokens[at++];
    if (t.kind == Kind::Number)
        return t.value;
    if (t.kind == Kind::Minus) {
        std::optional<uint32_t> inner = expression(tokens, at);
        if (!inner)
            return std::nullopt;
        // Unsigned negation wraps modulo 2^32, which suits the lowest value: 2147483648 negated is
        // itself, and becomes -2147483648 in the final cast.
        return 0u - *inner;
    }
    if (t.kind == Kind::Open) {
        std::optional<uint32_t> inner = expression(tokens, at);
        // The closing parenthesis must follow directly after one complete expression, so "()" and
        // "(1 2)" both fail.
        if (!inner || at >= tokens.size() || tokens[at].kind != Kind::Close)
            return std::nullopt;
        ++at;
        return inner;
    }
    return std::nullopt;
}

std::optional<int32_t> referenceParseInt(const std::string& text) {
    std::vector<Token> tokens = lex(text);
    size_t at = 0;
    std::optional<uint32_t> value = expression(tokens, at);
    // The expression has to use up every token: "1 2" yields 1 with a token left over, which is no
    // parse. An empty text fails inside expression.
    if (!value || at != tokens.size())
        return std::nullopt;
    return static_cast<int32_t>(*value);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::optional<int32_t> expected = referenceParseInt(text);
    // Stays empty when parseInt throws, so the comparison below covers both outcomes: the same
    // number, or a refusal by both sides.
    std::optional<int32_t> got;
    try {
        got = parseInt(text);
    } catch (const ErrorCall& failure) {
        // The message is checked as well, so a refusal for another reason does not pass as a parse
        // failure.
        FUZZ_CHECK(failure.text == "Prelude.read: no parse", text, failure.text);
    }
    FUZZ_CHECK(got == expected, text,
               "parseInt: " + (got ? std::to_string(*got) : std::string("no parse")) +
                   ", reference: " + (expected ? std::to_string(*expected) : std::string("no parse")));
    return 0;
}
