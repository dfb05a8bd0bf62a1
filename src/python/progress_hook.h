// The library's progress hook for one call of convex_layers. The library
// calls it on the calling thread with the GIL released, at every layer and
// within the long phases; the hook takes the GIL each time to turn a
// pending Ctrl-C into KeyboardInterrupt, and now and then to call the
// user's callable or to draw the progress line. A Python exception leaves
// it as pybind11::error_already_set, which the library rethrows unchanged.
#pragma once

#include <chrono>
#include <cstddef>

#include "hullpeel/convex_layers.h"
#include "python/run_options.h"

struct ProgressHook {
    using Clock = std::chrono::steady_clock;

    ProgressRequest request;
    size_t points = 0;
    hullpeel::Phase phase = hullpeel::Phase::reading;  // the last one reported
    Clock::time_point start = Clock::now();
    // The callable: whether it was called yet, and from when it is due again.
    bool called = false;
    Clock::time_point callDue{};
    // The line: when it was drawn last, and whether one is on the screen.
    Clock::time_point lastDrawn{};
    bool shown = false;
};

// Called without the GIL.
void reportProgress(ProgressHook& hook, const hullpeel::Progress& progress);

// Called with the GIL held, at the end of the run however it ended; never
// throws, so it may run while an exception is on its way out.
void eraseProgressLine(ProgressHook& hook) noexcept;
