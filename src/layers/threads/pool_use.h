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
#include <optional>
#include <utility>

#include "hullpeel/run_settings.h"
#include "hullpeel/thread_pool.h"

namespace hullpeel {

// Runs of fewer points than this never start the pool; work on fewer
// items than this is done on the calling thread.
inline constexpr size_t kPoolFrom = 4096;

// A run too small for an arena of its own (small_runs.h) that asked for
// fewer threads than the machine has: it works on the calling thread, and
// the loops of its steps keep to its threads all the same (they took
// every hardware thread below kPoolFrom rows: threads = 1 was not one).
// One thread asked: the loops run on the calling thread and the pool is
// never started; more: in an arena of that many, made at the first loop.
struct SmallRun {
    uint64_t requested = 0;
    bool alone = false;
    std::optional<tbb::task_arena> arena;
};

// The small run the calling thread works in, outside any arena of its.
inline thread_local SmallRun* smallRun = nullptr;

// Puts back the small run a thread worked in before.
struct SmallRunRestore {
    SmallRun* outer;
    ~SmallRunRestore() { smallRun = outer; }
};

// f() in an arena of the threads a run asked for (poolThreads).
template <class F>
auto runOnPool(uint64_t requested, F&& f) -> decltype(f()) {
    if (!poolUsable())
        return f();
    tbb::task_arena arena(static_cast<int>(poolThreads(requested)));
    const SmallRunRestore restore{std::exchange(smallRun, nullptr)};
    return arena.execute(f);
}

// f() as a small run of the threads `requested` asks for (0: all).
template <class F>
auto asSmallRun(uint64_t requested, F&& f) -> decltype(f()) {
    const unsigned asked = usableThreads(requested);
    if (asked >= usableThreads(0))
        return f();  // the pool's own arena has them all
    SmallRun run;
    run.requested = requested;
    run.alone = asked <= 1;
    const SmallRunRestore restore{std::exchange(smallRun, &run)};
    return f();
}

// Whether a step's loops run on the calling thread alone.
inline bool loopsStayHere() { return !poolUsable() || (smallRun && smallRun->alone); }

// loop() where a step's parallel loop keeps to the run's threads.
template <class Loop>
auto inRunThreads(const Loop& loop) -> decltype(loop()) {
    startThreadPool();
    SmallRun* run = smallRun;
    if (!run)
        return loop();
    if (!run->arena)
        run->arena.emplace(static_cast<int>(poolThreads(run->requested)));
    // Inside the arena the loops are the arena's.
    const SmallRunRestore restore{std::exchange(smallRun, nullptr)};
    return run->arena->execute(loop);
}

// The threads of the arena the calling thread works in (or its small
// run's); 1 off the pool.
inline unsigned poolConcurrency() {
    if (loopsStayHere())
        return 1;
    if (smallRun)
        return poolThreads(smallRun->requested);
    startThreadPool();
    return static_cast<unsigned>(std::max(1, tbb::this_task_arena::max_concurrency()));
}

// tbb::parallel_for over a range, or body(range) on the calling thread.
template <class Range, class Body>
void forOnPool(const Range& range, const Body& body) {
    if (loopsStayHere())
        return body(range);
    inRunThreads([&] { tbb::parallel_for(range, body); });
}

// f(k) for k in [first, last).
template <class Index, class F>
void forOnPool(Index first, Index last, const F& f) {
    if (loopsStayHere()) {
        for (Index k = first; k < last; ++k)
            f(k);
        return;
    }
    inRunThreads([&] { tbb::parallel_for(first, last, f); });
}

template <class Range, class Value, class Body, class Join>
Value reduceOnPool(const Range& range, const Value& identity, const Body& body, const Join& join) {
    if (loopsStayHere())
        return body(range, identity);
    return inRunThreads([&] { return tbb::parallel_reduce(range, identity, body, join); });
}

template <class A, class B>
void invokeOnPool(const A& a, const B& b) {
    if (loopsStayHere()) {
        a();
        b();
        return;
    }
    inRunThreads([&] { tbb::parallel_invoke(a, b); });
}

template <class It, class... Less>
void sortOnPool(It begin, It end, Less... less) {
    if (loopsStayHere())
        return std::sort(begin, end, less...);
    inRunThreads([&] { tbb::parallel_sort(begin, end, less...); });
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
