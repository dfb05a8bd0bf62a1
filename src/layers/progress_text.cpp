/*
 * Builds one line of text, with counts grouped by a helper and seconds rounded to a tenth.
 */
#include "layers/progress_text.h"

#include <cstdio>

namespace {

// 1234567 -> "1,234,567"
std::string withThousands(size_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Counts the digits still to come, so 1234567 breaks at i = 1 and 4; i > 0 keeps 123456
        // from starting with a comma.
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string progressText(uint32_t layer, size_t pointsLeft, size_t total, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    return "layer " + withThousands(layer) + ", " + withThousands(pointsLeft) + " of " +
           withThousands(total) + " points left, " + time;
}
