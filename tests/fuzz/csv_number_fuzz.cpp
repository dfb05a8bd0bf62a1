// readNumberField against a slow reference: the field is matched against
// the grammar of a decimal number by hand, then valued with strtod, which
// rounds correctly but takes more than the point file allows (hexadecimal,
// leading white space of every kind), so the grammar decides first. The
// digits of a number (its decimal places and whether it is a double's
// print-out) against a count of the reference's own.
#include <algorithm>
#include <cerrno>
#include <cfloat>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "direct/number_field.h"
#include "fuzz_check.h"
#include "hullpeel/decimal_digits.h"

namespace {

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool equalsIgnoringCase(const std::string& s, size_t at, const char* word) {
    size_t n = std::strlen(word);
    if (s.size() - at < n)
        return false;
    for (size_t i = 0; i < n; ++i)
        if ((s[at + i] | 0x20) != word[i])
            return false;
    return true;
}

// After an optional sign: "inf", "infinity", "nan", "nan(" [A-Za-z0-9_]* ")".
bool isNonFiniteWord(const std::string& s, size_t at) {
    if (s.size() - at == 3 && equalsIgnoringCase(s, at, "inf"))
        return true;
    if (s.size() - at == 8 && equalsIgnoringCase(s, at, "infinity"))
        return true;
    if (!equalsIgnoringCase(s, at, "nan"))
        return false;
    at += 3;
    if (at == s.size())
        return true;
    if (s[at] != '(' || s.back() != ')')
        return false;
    for (size_t i = at + 1; i + 1 < s.size(); ++i) {
        char c = s[i];
        if (!isDigit(c) && !(c >= 'a' && c <= 'z') && !(c >= 'A' && c <= 'Z') && c != '_')
            return false;
    }
    return true;
}

// digits* ["." digits*] with a digit somewhere, then [("e"|"E") [sign] digits+].
bool isDecimal(const std::string& s, size_t at) {
    size_t digits = 0;
    while (at < s.size() && isDigit(s[at]))
        ++at, ++digits;
    if (at < s.size() && s[at] == '.')
        for (++at; at < s.size() && isDigit(s[at]); ++at)
            ++digits;
    if (digits == 0)
        return false;
    if (at < s.size() && (s[at] == 'e' || s[at] == 'E')) {
        ++at;
        if (at < s.size() && (s[at] == '+' || s[at] == '-'))
            ++at;
        size_t exponentDigits = 0;
        while (at < s.size() && isDigit(s[at]))
            ++at, ++exponentDigits;
        if (exponentDigits == 0)
            return false;
    }
    return at == s.size();
}

NumberField referenceRead(std::string field) {
    size_t first = field.find_first_not_of(" \t");
    if (first == std::string::npos)
        return {};
    field = field.substr(first, field.find_last_not_of(" \t") - first + 1);
    size_t at = field[0] == '+' || field[0] == '-' ? 1 : 0;
    if (isNonFiniteWord(field, at))
        return {NumberStatus::notFinite, 0};
    if (!isDecimal(field, at))
        return {};
    errno = 0;
    double value = std::strtod(field.c_str(), nullptr);
    if (std::isinf(value))
        return {NumberStatus::notFinite, 0};
    return {NumberStatus::ok, value == 0 ? 0.0 : value};
}

// The digits of a field the reference read as a number: its places after
// the point less the exponent, and its digits from the first that is not
// 0 to the last.
hullpeel::AxisDigits referenceDigits(std::string field, double value) {
    field = field.substr(field.find_first_not_of(" \t"));
    field = field.substr(0, field.find_last_not_of(" \t") + 1);
    size_t e = field.find_first_of("eE");
    std::string mantissa = field.substr(0, e);
    long exponent = e == std::string::npos ? 0 : std::strtol(field.c_str() + e + 1, nullptr, 10);
    exponent = std::max(-10'000'000L, std::min(exponent, 10'000'000L));  // far beyond any grid either way
    size_t point = mantissa.find('.');
    long places = point == std::string::npos ? 0 : static_cast<long>(mantissa.size() - point - 1);
    std::string digits;
    for (char c : mantissa)
        if (isDigit(c) && (c != '0' || !digits.empty()))
            digits += c;
    long zeros = 0;
    if (places == 0 && !digits.empty())
        zeros = static_cast<long>(digits.size() - digits.find_last_not_of('0') - 1);
    long decimals = places - exponent - zeros;
    bool subnormal = value == 0 ? !digits.empty() : std::fabs(value) < DBL_MIN;
    bool binary = digits.size() >= 16 || subnormal || decimals > static_cast<long>(hullpeel::kMostDecimals);
    if (binary)
        return {0, true};
    if (digits.empty() || decimals < -static_cast<long>(hullpeel::kMostDecimals))
        return {hullpeel::kAnyDecimals, false};
    return {static_cast<int32_t>(decimals), false};
}

const char* statusName(NumberStatus status) {
    switch (status) {
    case NumberStatus::ok: return "ok";
    case NumberStatus::notNumber: return "not a number";
    case NumberStatus::notFinite: return "not finite";
    }
    return "?";
}

std::string describe(const NumberField& n) {
    char text[64];
    std::snprintf(text, sizeof text, "%s %a", statusName(n.status), n.value);
    return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string field(reinterpret_cast<const char*>(data), size);
    // A field never holds a comma or a line feed, and strtod stops at NUL.
    if (field.find_first_of(std::string(",\n\0", 3)) != std::string::npos)
        return 0;
    NumberField got = readNumberField(field);
    NumberField expected = referenceRead(field);
    bool same = got.status == expected.status &&
                (got.status != NumberStatus::ok ||
                 (got.value == expected.value && !std::signbit(got.value) == !std::signbit(expected.value)));
    FUZZ_CHECK(same, field, "readNumberField: " + describe(got) + ", reference: " + describe(expected));
    if (got.status == NumberStatus::ok) {
        hullpeel::AxisDigits digits = hullpeel::numberDigitsOf(got.text, got.value);
        hullpeel::AxisDigits want = referenceDigits(field, got.value);
        FUZZ_CHECK(digits.decimals == want.decimals && digits.binary == want.binary, field,
                   "numberDigitsOf: " + std::to_string(digits.decimals) + (digits.binary ? " binary" : "") +
                       ", reference: " + std::to_string(want.decimals) + (want.binary ? " binary" : ""));
    }
    return 0;
}
