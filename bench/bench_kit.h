// What the depth benchmarks share: the command line (--threads N and
// sizes), the seconds between two clock readings and the process's peak
// resident memory.
#pragma once

#include <sys/resource.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace bench {

using Clock = std::chrono::steady_clock;

struct SizesAndThreads {
    unsigned threads = 0;  // 0: every usable thread
    std::vector<size_t> sizes;
};

// `[--threads N] [SIZE...]`, the sizes 10^4 10^5 10^6 when none is given.
inline SizesAndThreads sizesAndThreads(int argc, char** argv) {
    SizesAndThreads parsed;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--threads") == 0 && i + 1 < argc)
            parsed.threads = static_cast<unsigned>(std::strtoul(argv[++i], nullptr, 10));
        else
            parsed.sizes.push_back(static_cast<size_t>(std::strtod(argv[i], nullptr)));
    }
    if (parsed.sizes.empty())
        parsed.sizes = {10000, 100000, 1000000};
    return parsed;
}

inline double seconds(Clock::time_point from, Clock::time_point to) {
    return std::chrono::duration<double>(to - from).count();
}

inline double peakMiB() {
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;
}

}  // namespace bench
