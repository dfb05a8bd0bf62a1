// The library's progress hook for one call of convex_layers. The library
// calls it on the calling thread with the GIL released; it takes the GIL to
// turn a pending Ctrl-C into KeyboardInterrupt, to call the user's callable
// and to draw the progress line. A Python exception leaves it as
// pybind11::error_already_set, which the library rethrows unchanged.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>

#include "python/run_options.h"

struct ProgressHook {
    ProgressRequest request;
    size_t points = 0;
    std::chrono::steady_clock::time_point start = std::chrono::steady_clock::now();
    std::chrono::steady_clock::time_point lastDrawn{};
    bool shown = false;  // a line is on the screen
};

// Called without the GIL.
void reportProgress(ProgressHook& hook, uint32_t layer, size_t pointsLeft);

// Called with the GIL held, at the end of the run however it ended; never
// throws, so it may run while an exception is on its way out.
void eraseProgressLine(ProgressHook& hook) noexcept;
