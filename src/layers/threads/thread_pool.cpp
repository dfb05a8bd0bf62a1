#include "hullpeel/thread_pool.h"

#include <pthread.h>
#include <sys/resource.h>
#include <unistd.h>
#include <tbb/global_control.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

#include "hullpeel/run_settings.h"

namespace hullpeel {

namespace {

// The pool's threads run hulls (CGAL's quickhull is a loop, not a
// recursion), sorts and loops: 1 MiB of stack each is plenty, and in a
// small address space (ulimit -v 40000, 10^5 points) TBB's default
// reservation failed to start them before any allocation failed.
constexpr size_t kWorkerStack = size_t{1} << 20;

// The controls that size the pool, and an arena that holds it.
struct Pool {
    tbb::global_control stacks;
    tbb::global_control width;
    tbb::task_arena arena;
};

std::once_flag poolStart;
Pool* pool = nullptr;
std::atomic<bool> forkedChild{false};
std::atomic<unsigned> poolWidth{1};

// A thread-local of this library: a thread's first touch of any of them
// allocates the library's whole block (32 KiB with CGAL's insertion
// tables).
thread_local volatile char threadLocalTouch;

void markForkedChild() { forkedChild.store(true, std::memory_order_relaxed); }

// Threads that wait until `open` and then end.
struct Gate {
    std::mutex mutex;
    std::condition_variable opened;
    bool open = false;
};

void* waitAtGate(void* argument) {
    touchThreadLocals();
    auto* gate = static_cast<Gate*>(argument);
    std::unique_lock lock(gate->mutex);
    gate->opened.wait(lock, [gate] { return gate->open; });
    return nullptr;
}

// How many of `wanted` threads with the workers' stack can run at once.
// The stacks of the trial's threads stay in glibc's cache when they end,
// for TBB's workers to take right after.
unsigned startableThreads(unsigned wanted) {
    pthread_attr_t attributes;
    if (pthread_attr_init(&attributes) != 0)
        return 0;
    pthread_attr_setstacksize(&attributes, kWorkerStack);
    Gate gate;
    std::vector<pthread_t> threads;
    try {
        threads.reserve(wanted);
        for (unsigned i = 0; i < wanted; ++i) {
            pthread_t thread;
            if (pthread_create(&thread, &attributes, waitAtGate, &gate) != 0)
                break;
            threads.push_back(thread);
        }
    } catch (...) {
    }
    pthread_attr_destroy(&attributes);
    {
        std::lock_guard lock(gate.mutex);
        gate.open = true;
    }
    gate.opened.notify_all();
    for (pthread_t thread : threads)
        pthread_join(thread, nullptr);
    return static_cast<unsigned>(threads.size());
}

// Keeps `width` threads of the arena busy at once, so that TBB starts
// every worker now; a worker late past a tenth of a second is started all
// the same, only not waited for.
void startWorkers(tbb::task_arena& arena, unsigned width) {
    std::atomic<unsigned> arrived{0};
    auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(100);
    arena.execute([&] {
        tbb::parallel_for(
            0u, width,
            [&](unsigned) {
                touchThreadLocals();
                ++arrived;
                while (arrived.load() < width && std::chrono::steady_clock::now() < until)
                    std::this_thread::yield();
            },
            tbb::simple_partitioner());
    });
}

void start() {
    // First of all, so that a fork from here on is seen by the child.
    pthread_atfork(nullptr, nullptr, markForkedChild);
    touchThreadLocals();
    unsigned workers = startableThreads(affordableThreads(usableThreads(0) - 1, kWorkerStack));
    // Never destroyed: they hold for the life of the process, and TBB's
    // own state may be gone before a static's destructor would run. The
    // arena keeps TBB's workers from being let go between runs (they would
    // be started again, under whatever limit holds then).
    pool = new Pool{{tbb::global_control::thread_stack_size, kWorkerStack},
                    {tbb::global_control::max_allowed_parallelism, workers + 1},
                    tbb::task_arena(static_cast<int>(workers + 1))};
    pool->arena.initialize();
    if (workers > 0)
        startWorkers(pool->arena, workers + 1);
    poolWidth = workers + 1;
}

}  // namespace

void touchThreadLocals() {
    threadLocalTouch = 1;
    // The runtime's block holds its exception state. The function is
    // declared pure: an unused result would let the call be dropped.
    threadLocalTouch = static_cast<char>(std::uncaught_exceptions());
}

unsigned affordableThreads(unsigned wanted, size_t stack) {
    rlimit limit;
    if (getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return wanted;
    unsigned long pages = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    uint64_t used = uint64_t{pages} * static_cast<uint64_t>(sysconf(_SC_PAGESIZE));
    if (pages == 0 || used >= limit.rlim_cur)
        return 0;
    constexpr uint64_t kArena = uint64_t{64} << 20;
    uint64_t each = stack + kArena;
    return static_cast<unsigned>(std::min<uint64_t>(wanted, (limit.rlim_cur - used) / 2 / each));
}

void startThreadPool() {
    if (poolUsable())
        std::call_once(poolStart, start);
}

bool poolUsable() { return !forkedChild.load(std::memory_order_relaxed); }

unsigned poolThreads(uint64_t requested) {
    if (!poolUsable())
        return 1;
    startThreadPool();
    return std::min(usableThreads(requested), poolWidth.load());
}

}  // namespace hullpeel
