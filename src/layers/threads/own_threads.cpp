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

void runOnOwnThreads(unsigned count, const std::function<void(const std::atomic<bool>& stop)>& work,
                     const std::function<void()>& tick, unsigned loopThreads) {
    std::mutex mutex;
    std::condition_variable wake;
    std::atomic<bool> stop{false};
    unsigned running = 0;
    std::exception_ptr failure;
    // A worker's loops keep to `loopThreads`, or else to the threads of
    // the caller's small run (pool_use.h): one, and they run on the worker
    // alone; more, in an arena of that many a worker. Outside any arena
    // they took every hardware thread.
    const SmallRun* caller = smallRun;
    const bool ownLimit = loopThreads > 0 && loopThreads < usableThreads(0);
    auto body = [&] {
        try {
            touchThreadLocals();
            SmallRun own;
            own.requested = ownLimit ? loopThreads : caller ? caller->requested : 0;
            own.alone = ownLimit ? loopThreads == 1 : caller && caller->alone;
            const SmallRunRestore restore{std::exchange(smallRun, ownLimit || caller ? &own : nullptr)};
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
    // Default stacks (8 MiB under the usual ulimit -s); one thread is
    // always tried.
    count = std::max(1u, affordableThreads(count, size_t{8} << 20));
    try {
        threads.reserve(count == 0 ? 1 : count);
        for (unsigned i = 0; i < (count == 0 ? 1u : count); ++i) {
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
