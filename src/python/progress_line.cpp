/*
 * Builds the progress text from grouped counts and a time with one decimal.
 */
#include "python/progress_line.h"

#include <cstdio>

namespace {

// 1234567 -> "1,234,567"
std::string grouped(size_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes in where a multiple of three digits remains: for 1234567 at i = 1 and i =
        // 4. Without i > 0, 123456 would start with one.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string progressLine(uint32_t layer, size_t pointsLeft, size_t points, double seconds) {
    char elapsed[32];
    std::snprintf(elapsed, sizeof elapsed, "%.1f", seconds);
    return "layer " + grouped(layer) + ", " + grouped(pointsLeft) + " of " + grouped(points) +
           " points left, " + elapsed + " s";
}
