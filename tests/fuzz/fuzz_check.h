// Shared helpers of the fuzz targets: a failed property prints what was
// expected and aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

inline std::string visibleBytes(std::string_view text) {
    std::string out;
    for (unsigned char c : text) {
        if (c >= 32 && c < 127 && c != '\\') {
            out += static_cast<char>(c);
        } else {
            char hex[8];
            std::snprintf(hex, sizeof hex, "\\x%02x", c);
            out += hex;
        }
    }
    return out;
}

[[noreturn]] inline void propertyFailed(const char* what, std::string_view input,
                                        const std::string& detail = "") {
    std::fprintf(stderr, "property failed: %s\ninput: \"%s\"\n%s\n", what,
                 visibleBytes(input).c_str(), detail.c_str());
    std::abort();
}

#define FUZZ_CHECK(condition, input, detail)                \
    do {                                                    \
        if (!(condition))                                   \
            propertyFailed(#condition, (input), (detail));  \
    } while (0)
