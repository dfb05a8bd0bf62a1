// What the depth benchmarks share: the command line (--threads N and
// sizes), the seconds between two clock readings and the process's peak
// resident memory.
#pragma once

#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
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

// A depth run timed by its progress calls: from the start to the first
// hull (the peel), to the first location (the hulls), to the end (the
// queries). `run(options)` returns the depths.
struct DepthTimes {
    double peel = 0, hulls = 0, queries = 0, total = 0, sum = 0;
    uint32_t deepest = 0;
};

template <class Options, class Run>
DepthTimes timedDepth(unsigned threads, Run run) {
    Clock::time_point start = Clock::now(), hulling = start, locating = start;
    bool sawHulling = false, sawLocating = false;
    Options options;
    options.threads = threads;
    options.progress = [&](const auto& p) {
        if (p.phase == decltype(p.phase)::hulling && !sawHulling) {
            hulling = Clock::now();
            sawHulling = true;
        }
        if (p.phase == decltype(p.phase)::locating && !sawLocating) {
            locating = Clock::now();
            sawLocating = true;
        }
    };
    std::vector<uint32_t> depths = run(options);
    Clock::time_point end = Clock::now();
    DepthTimes times{seconds(start, hulling), seconds(hulling, locating), seconds(locating, end), seconds(start, end)};
    for (uint32_t d : depths) {
        times.sum += d;
        times.deepest = std::max(times.deepest, d);
    }
    return times;
}

// The seconds from the first hull to the end of `run(options)`: a layers'
// shapes call less its own peel.
template <class Options, class Run>
double secondsFromHulling(unsigned threads, Run run) {
    Clock::time_point start = Clock::now(), hulling = start;
    Options options;
    options.threads = threads;
    options.progress = [&](const auto& p) {
        if (p.phase == decltype(p.phase)::hulling && hulling == start)
            hulling = Clock::now();
    };
    run(options);
    return seconds(hulling, Clock::now());
}

}  // namespace bench
