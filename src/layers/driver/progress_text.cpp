/*
 * Turns a progress report into one line of text, worded by phase and ending with the elapsed
 * seconds to one decimal.
 */
#include "hullpeel/progress_text.h"

#include <cstdio>

namespace hullpeel {

namespace {

// 1234567 -> "1,234,567"
std::string withThousands(size_t value) {
    std::string digits = std::to_string(value);
    std::string out;
    for (size_t i = 0; i < digits.size(); ++i) {
        // A comma goes before a digit when the digits from it to the end are a multiple of three;
        // without i > 0, "123" would become ",123".
        if (i > 0 && (digits.size() - i) % 3 == 0)
            out += ',';
        out += digits[i];
    }
    return out;
}

}  // namespace

std::string progressText(const Progress& progress, size_t total, double seconds) {
    char time[32];
    std::snprintf(time, sizeof time, "%.1f s", seconds);
    switch (progress.phase) {
    case Phase::reading:
        return std::string("reading, ") + time;
    case Phase::merging:
        return "merging equal points, " + withThousands(total) + " points, " + time;
    case Phase::triangulating:
        return "triangulating " + withThousands(total) + " points, " + time;
    case Phase::hulling:
        return std::string("hulling the layers, ") + time;
    case Phase::locating:
        return "locating queries, " + withThousands(progress.pointsLeft) + " of " + withThousands(total) + " left, " +
               time;
    // Leaves the switch for the return below, which also serves a phase value that has no case.
    case Phase::peeling:
        break;
    }
    return "layer " + withThousands(progress.layer) + ", " + withThousands(progress.pointsLeft) + " of " +
           withThousands(total) + " points left, " + time;
}

}  // namespace hullpeel
