// Small runs stay off the thread pool's arenas, in every route and query:
// a run of fewer than kPoolFrom points (pool_use.h) works on the calling
// thread, and its steps' loops keep to the threads it asked for (one: the
// pool is never started); a larger one works on the pool (runOnPool), in
// an arena of the run's threads. Everything that would start the pool
// goes through here or through pool_use.h.
#pragma once

#include <tbb/blocked_range.h>

#include <cstddef>
#include <utility>

#include "threads/pool_use.h"

namespace hullpeel {

// work() for a run of `points` points on `threads` threads (0: every
// hardware thread).
template <class Work>
auto onPoolIfLarge(size_t points, unsigned threads, Work&& work) {
    if (points < kPoolFrom)
        return asSmallRun(threads, std::forward<Work>(work));
    return runOnPool(threads, std::forward<Work>(work));
}

// body(range) over [0, count) in ranges of about `grain`: on the pool
// when the items are many, else once, over all of them, on this thread.
template <class Body>
void forRangesOnPoolIfLarge(size_t count, size_t grain, Body&& body) {
    tbb::blocked_range<size_t> all(0, count, grain);
    if (count < kPoolFrom)
        body(all);
    else
        forOnPool(all, body);
}

}  // namespace hullpeel
