#include "text/parse_int.h"

#include <cstring>

#include "base/failures.h"
#include "text/text.h"

namespace {

[[noreturn]] void failNoParse() {
    throw noParse();
}

bool isSymbol(char c) {
    return c != '\0' && std::strchr("!@#$%&*+./<=>?\\^|:-~", c) != nullptr;
}

bool isDigit(char c) { return c >= '0' && c <= '9'; }

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

struct Cursor {
    std::string_view text;
    size_t pos = 0;

    bool atEnd() const { return pos >= text.size(); }
    char peek(size_t ahead = 0) const {
        return pos + ahead < text.size() ? text[pos + ahead] : '\0';
    }
    bool hasAhead(size_t ahead) const { return pos + ahead < text.size(); }
    void skipWhiteSpace() {
        while (!atEnd() && isWhiteSpace(static_cast<unsigned char>(text[pos])))
            ++pos;
    }
};

// Digits of `base` taken as far as they go, evaluated modulo 2^32.
uint32_t readDigits(Cursor& in, uint32_t base) {
    uint32_t value = 0;
    while (in.hasAhead(0)) {
        int d = hexValue(in.peek());
        if (d < 0 || static_cast<uint32_t>(d) >= base)
            break;
        value = value * base + static_cast<uint32_t>(d);
        ++in.pos;
    }
    return value;
}

// A numeral at the cursor, which is on a decimal digit.
uint32_t readNumeral(Cursor& in) {
    if (in.peek() == '0') {
        char marker = in.peek(1);
        uint32_t base = (marker == 'x' || marker == 'X') ? 16
                      : (marker == 'o' || marker == 'O') ? 8 : 0;
        if (base != 0 && in.hasAhead(2)) {
            int d = hexValue(in.peek(2));
            if (d >= 0 && static_cast<uint32_t>(d) < base) {
                in.pos += 2;
                return readDigits(in, base);
            }
        }
    }
    uint32_t value = readDigits(in, 10);
    if (in.peek() == '.' && isDigit(in.peek(1)))
        failNoParse();  // a fraction: not an integer
    char e = in.peek();
    if (e == 'e' || e == 'E') {
        size_t signAt = 1;
        bool negative = false;
        if (in.peek(1) == '+' || in.peek(1) == '-') {
            negative = in.peek(1) == '-';
            signAt = 2;
        }
        if (isDigit(in.peek(signAt))) {
            in.pos += signAt;
            uint32_t exponent = 0;  // saturates: 32 and more all give 0
            while (isDigit(in.peek())) {
                if (exponent < 1000)
                    exponent = exponent * 10 + static_cast<uint32_t>(in.peek() - '0');
                ++in.pos;
            }
            if (negative && exponent != 0)
                failNoParse();  // 1e-3 is no integer
            if (exponent >= 32)
                return 0;  // 10^e is a multiple of 2^32
            for (uint32_t i = 0; i < exponent; ++i)
                value *= 10;
        }
    }
    return value;
}

}  // namespace

// The grammar is expr := "(" expr ")" | "-" expr | numeral, so a valid text
// is a run of opening parentheses and minus tokens, one numeral, then as many
// closing parentheses as were opened. Read that way it needs no recursion,
// however deep the nesting.
int32_t parseInt(std::string_view text) {
    Cursor in{text};
    uint64_t open = 0;
    bool negate = false;
    for (;;) {
        in.skipWhiteSpace();
        char c = in.peek();
        if (in.atEnd())
            failNoParse();
        if (c == '(') {
            ++open;
            ++in.pos;
        } else if (isSymbol(c)) {
            size_t start = in.pos;
            while (!in.atEnd() && isSymbol(in.peek()))
                ++in.pos;
            if (in.pos - start != 1 || c != '-')
                failNoParse();
            negate = !negate;
        } else if (isDigit(c)) {
            break;
        } else {
            failNoParse();
        }
    }
    uint32_t value = readNumeral(in);
    for (; open > 0; --open) {
        in.skipWhiteSpace();
        if (in.peek() != ')' || in.atEnd())
            failNoParse();
        ++in.pos;
    }
    in.skipWhiteSpace();
    if (!in.atEnd())
        failNoParse();
    if (negate)
        value = 0u - value;
    return static_cast<int32_t>(value);
}
