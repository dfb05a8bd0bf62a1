#include "threads/own_threads.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <new>
#include <numeric>
#include <thread>
#include <utility>
#include <vector>

#include "hullpeel/thread_pool.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// The threads each of `count` workers' loops may take, 0 for no limit:
// `loopThreads` when the caller gave fewer than the machine's; else the
// caller's small run's, or the arena of the run it works in (runOnPool),
// shared among the workers, when the run asked for fewer than the
// machine's. A run asking for every thread leaves the loops free, as they
// were.
unsigned workerLoopThreads(unsigned count, unsigned loopThreads) {
    if (loopThreads > 0 && loopThreads < usableThreads(0))
        return loopThreads;
    if (!poolUsable())
        return 0;
    unsigned runThreads = 0;
    if (smallRun)
        runThreads = usableThreads(smallRun->requested);
    else if (tbb::this_task_arena::current_thread_index() != tbb::task_arena::not_initialized)
        runThreads = static_cast<unsigned>(std::max(1, tbb::this_task_arena::max_concurrency()));
    if (runThreads == 0 || runThreads >= usableThreads(0))
        return 0;
    return std::max(1u, runThreads / std::max(1u, count));
}

}  // namespace

void runOnOwnThreads(unsigned count, const std::function<void(const std::atomic<bool>& stop)>& work,
                     const std::function<void()>& tick, unsigned loopThreads) {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    unsigned running = 0;
    std::exception_ptr failure;
    // Default stacks (8 MiB under the usual ulimit -s); one thread is
    // always tried.
    count = std::max(1u, affordableThreads(count, size_t{8} << 20));
    // A worker's loops keep to the threads of the run, as small runs do
    // (pool_use.h): one, and they run on the worker alone; more, in an
    // arena of that many a worker. Outside any arena they took every
    // hardware thread, whatever the run asked.
    const unsigned limit = workerLoopThreads(count, loopThreads);
    auto body = [&] {
        try {
            touchThreadLocals();
            SmallRun own;
            own.requested = limit;
            own.alone = limit == 1;
            const SmallRunRestore restore{std::exchange(smallRun, limit > 0 ? &own : nullptr)};
            work(stop);
        } catch (...) {
            std::lock_guard lock(mutex);
            if (!failure)
                failure = std::current_exception();
            stop = true;
        }
        std::lock_guard lock(mutex);
        --running;
        wake.notify_one();
    };
    std::vector<std::thread> threads;
    std::exception_ptr startFailure, tickFailure;
    try {
        threads.reserve(count);
        for (unsigned i = 0; i < count; ++i) {
            {
                std::lock_guard lock(mutex);
                ++running;
            }
            try {
                threads.emplace_back(body);
            } catch (...) {
                std::lock_guard lock(mutex);
                --running;
                throw;
            }
        }
    } catch (...) {
        // A thread that cannot start (in a small address space each one
        // reserves its stack) leaves the work to those that did; only when
        // none did does the call fail, as out of memory: std::system_error
        // (EAGAIN) would read as a fault of the library.
        if (threads.empty())
            startFailure = std::make_exception_ptr(std::bad_alloc());
    }
    {
        std::unique_lock lock(mutex);
        while (running > 0) {
            if (wake.wait_for(lock, std::chrono::milliseconds(200), [&] { return running == 0; }))
                break;
            if (tickFailure || stop)
                continue;
            lock.unlock();
            try {
                tick();
            } catch (...) {
                tickFailure = std::current_exception();
                stop = true;
            }
            lock.lock();
        }
    }
    for (std::thread& t : threads)
        t.join();
    if (tickFailure)
        std::rethrow_exception(tickFailure);
    if (startFailure)
        std::rethrow_exception(startFailure);
    if (failure)
        std::rethrow_exception(failure);
}

void runLargestFirst(std::span<const size_t> sizes, unsigned threads, const std::function<void(uint32_t task)>& work,
                     const std::function<void()>& tick) {
    std::vector<uint32_t> largestFirst(sizes.size());
    std::iota(largestFirst.begin(), largestFirst.end(), 0u);
    std::stable_sort(largestFirst.begin(), largestFirst.end(),
                     [&](uint32_t a, uint32_t b) { return sizes[a] > sizes[b]; });
    std::atomic<size_t> next{0};
    unsigned count = static_cast<unsigned>(std::min<size_t>(std::max(threads, 1u), sizes.size()));
    // A run that asked for fewer threads than the machine has shares them
    // among the workers' loops (fewer tasks than threads: the threads left
    // go to them); one that asked for all leaves the loops as they were.
    const unsigned loopThreads = threads >= usableThreads(0) ? 0 : std::max(1u, threads / std::max(count, 1u));
    runOnOwnThreads(
        count,
        [&](const std::atomic<bool>& stop) {
            for (size_t i = next++; i < largestFirst.size() && !stop; i = next++)
                work(largestFirst[i]);
        },
        tick, loopThreads);
}

}  // namespace hullpeel
