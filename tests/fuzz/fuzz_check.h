// Shared helpers of the fuzz targets: a failed property prints what was
// expected and aborts, so libFuzzer keeps the input as a crash.
#pragma once

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

// The values a target draws once the input's bytes run out: a SplitMix64
// stream seeded by all the input's bytes, so each input has its own.
inline uint64_t inputSeed(std::string_view input) {
    uint64_t stream = 0;
    for (unsigned char b : input)
        stream = stream * 1099511628211ull + b;
    return stream;
}

inline uint64_t splitMix(uint64_t& state) {
    uint64_t z = (state += 0x9e3779b97f4a7c15ull);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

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
