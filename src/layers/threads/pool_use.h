// How the steps use the thread pool (thread_pool.h). Small runs stay off
// it: TBB's first arena takes about 0.9 ms to start (measured on a
// 15-core machine: its library loads and its topology probe), as long as
// peeling 10^3 points takes. Every use of TBB goes through here, so that
// where the pool is not usable (a forked child) each step runs on the
// calling thread, and the pool is started before TBB is entered.
#pragma once

#include <tbb/parallel_for.h>
#include <tbb/parallel_invoke.h>
#include <tbb/parallel_reduce.h>
#include <tbb/parallel_sort.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>

#include "hullpeel/thread_pool.h"

namespace hullpeel {

// Runs of fewer points than this never start the pool; work on fewer
// items than this is done on the calling thread.
inline constexpr size_t kPoolFrom = 4096;

// f() in an arena of the threads a run asked for (poolThreads).
template <class F>
auto runOnPool(uint64_t requested, F&& f) -> decltype(f()) {
    if (!poolUsable())
        return f();
    tbb::task_arena arena(static_cast<int>(poolThreads(requested)));
    return arena.execute(f);
}

// The threads of the arena the calling thread works in; 1 off the pool.
inline unsigned poolConcurrency() {
    if (!poolUsable())
        return 1;
    startThreadPool();
    return static_cast<unsigned>(std::max(1, tbb::this_task_arena::max_concurrency()));
}

// tbb::parallel_for over a range, or body(range) on the calling thread.
template <class Range, class Body>
void forOnPool(const Range& range, const Body& body) {
    if (!poolUsable())
        return body(range);
    startThreadPool();
    tbb::parallel_for(range, body);
}

// f(k) for k in [first, last).
template <class Index, class F>
void forOnPool(Index first, Index last, const F& f) {
    if (!poolUsable()) {
        for (Index k = first; k < last; ++k)
            f(k);
        return;
    }
    startThreadPool();
    tbb::parallel_for(first, last, f);
}

template <class Range, class Value, class Body, class Join>
Value reduceOnPool(const Range& range, const Value& identity, const Body& body, const Join& join) {
    if (!poolUsable())
        return body(range, identity);
    startThreadPool();
    return tbb::parallel_reduce(range, identity, body, join);
}

template <class A, class B>
void invokeOnPool(const A& a, const B& b) {
    if (!poolUsable()) {
        a();
        b();
        return;
    }
    startThreadPool();
    tbb::parallel_invoke(a, b);
}

template <class It, class... Less>
void sortOnPool(It begin, It end, Less... less) {
    if (!poolUsable())
        return std::sort(begin, end, less...);
    startThreadPool();
    tbb::parallel_sort(begin, end, less...);
}

template <class It, class... Less>
void sortOnPoolIfLarge(It begin, It end, Less... less) {
    if (static_cast<size_t>(end - begin) < kPoolFrom)
        std::sort(begin, end, less...);
    else
        sortOnPool(begin, end, less...);
}

// f(k) for k in [0, count), on the pool when `items` (the work behind
// them) are many.
template <class F>
void forEachOnPoolIfLarge(size_t count, size_t items, F&& f) {
    if (items < kPoolFrom) {
        for (size_t k = 0; k < count; ++k)
            f(k);
    } else {
        forOnPool(size_t{0}, count, f);
    }
}

}  // namespace hullpeel
