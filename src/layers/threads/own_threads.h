// Work on threads started for it alone. CGAL's triangulation insertion
// keeps a scratch table per thread (a thread_local) that an exception in
// the middle of an insertion, std::bad_alloc above all, leaves pointing at
// freed cells; a thread that ends takes its table with it, so work that
// inserts runs on threads that end with it, never on a pool's threads.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace hullpeel {

// Runs `work(stop)` on `count` new threads (at least one) and waits for
// all of them. The workers share the work among themselves (a counter of
// tasks): when fewer threads can be started, those that did do it all,
// and only when none can does the call fail (std::bad_alloc). Meanwhile the calling thread calls `tick` at least every
// 0.2 s. Each worker should return soon once `stop` is set: it is set when
// a worker throws or `tick` throws. The exception of `tick`, else the
// first of a worker, is rethrown once every thread has ended. Each
// worker's loops on the pool (pool_use.h) keep to `loopThreads` threads
// (0 or the machine's: to their share of the caller's run's threads, its
// arena's or its small run's, when it asked for fewer than the machine's).
void runOnOwnThreads(unsigned count, const std::function<void(const std::atomic<bool>& stop)>& work,
                     const std::function<void()>& tick, unsigned loopThreads = 0);

// Runs `work(task)` once for every task below sizes.size() on up to
// `threads` threads of their own (at least one, no more than the tasks),
// the largest sizes first, ties in task order, so that the largest task
// never starts last. `tick` and exceptions as runOnOwnThreads; the
// workers' loops share the `threads`.
void runLargestFirst(std::span<const size_t> sizes, unsigned threads, const std::function<void(uint32_t task)>& work,
                     const std::function<void()>& tick);

}  // namespace hullpeel
