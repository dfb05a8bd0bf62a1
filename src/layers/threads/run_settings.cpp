/*
 * Turns text into run settings: names become engines, digits become a thread count, and a
 * requested count is cut to the processors this process may use. The two parsers answer nullopt
 * for text they do not accept, while usableThreads takes 0 to mean all of them.
 */
#include "hullpeel/run_settings.h"

#include <sched.h>

#include <thread>

#include <algorithm>

namespace hullpeel {

std::optional<LayerEngine> engineNamed(std::string_view name) {
    if (name == "exact")
        return LayerEngine::exact;
    if (name == "qhull")
        return LayerEngine::qhull;
    return std::nullopt;
}

std::optional<uint64_t> threadCountOf(std::string_view text) {
    if (text.empty())
        return std::nullopt;
    uint64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return std::nullopt;
        unsigned digit = static_cast<unsigned>(c - '0');
        // Too large a count sticks at UINT64_MAX instead of wrapping: for digit 5 the largest
        // value that still fits is (UINT64_MAX - 5) / 10.
        value = value > (UINT64_MAX - digit) / 10 ? UINT64_MAX : value * 10 + digit;
    }
    if (value == 0)
        return std::nullopt;
    return value;
}

unsigned usableThreads(uint64_t requested) {
    // The affinity mask, as TBB counts it, without starting TBB for it.
    cpu_set_t set;
    int count = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set)
                                                            : static_cast<int>(std::thread::hardware_concurrency());
    // hardware_concurrency may return 0 when the number is unknown, so the result is held to at
    // least 1.
    auto machine = static_cast<uint64_t>(std::max(1, count));
    if (requested == 0)
        return static_cast<unsigned>(machine);
    return static_cast<unsigned>(std::min(requested, machine));
}

}  // namespace hullpeel
