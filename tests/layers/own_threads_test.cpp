// Work on threads of its own (threads/own_threads.h) keeps to the threads
// its run asked for: the workers' loops share the run's threads, whether
// the run works in an arena of its own on the pool or, small, on the
// calling thread; and the routes that hull or triangulate on such threads
// spend no more processor time than wall time on one thread asked.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

#include "hullpeel/layer_hulls.h"
#include "hullpeel/peeling_depth.h"
#include "processor_time.h"
#include "threads/own_threads.h"
#include "threads/pool_use.h"
#include "uniform_rows.h"

namespace {

// Processor and wall seconds of run().
struct Spent {
    double processor = 0;
    double wall = 0;
};

Spent spentOn(const std::function<void()>& run) {
    const double cpuBefore = processorSeconds();
    const auto wallBefore = std::chrono::steady_clock::now();
    run();
    return {processorSeconds() - cpuBefore,
            std::chrono::duration<double>(std::chrono::steady_clock::now() - wallBefore).count()};
}

// A millisecond of work, whichever thread takes it.
void spin() {
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(1);
    while (std::chrono::steady_clock::now() < until) {
    }
}

// A run of `requested` threads on the pool (a large run's arena) or as a
// small run, whose `workers` own threads each report the threads their
// loops get and run a loop of spins. In a run's arena the workers
// took every hardware thread for their loops; in a small run each worker
// took all of the run's.
TEST(OwnThreads, WorkersLoopsShareTheRunsThreads) {
    const unsigned machine = hullpeel::usableThreads(0);
    if (machine < 2)
        GTEST_SKIP() << "one hardware thread: no other to stay off";
    hullpeel::startThreadPool();
    struct Case {
        const char* name;
        bool onPool;  // else a small run
        unsigned requested, workers, each;
    } cases[] = {
        {"on the pool, one thread, one worker", true, 1, 1, 1},
        {"on the pool, one thread, two workers", true, 1, 2, 1},
        {"on the pool, four threads, two workers", true, 4, 2, 2},
        {"small, two threads, two workers", false, 2, 2, 1},
    };
    for (const Case& c : cases) {
        if (c.requested >= machine || c.requested > hullpeel::poolThreads(0))
            continue;  // the run asks for every thread: nothing to keep to
        std::mutex mutex;
        std::vector<unsigned> seen;  // the threads each worker's loops get
        auto work = [&] {
            hullpeel::runOnOwnThreads(
                c.workers,
                [&](const std::atomic<bool>&) {
                    const unsigned here = hullpeel::poolConcurrency();
                    {
                        std::lock_guard lock(mutex);
                        seen.push_back(here);
                    }
                    hullpeel::forOnPool(0, 32, [](int) { spin(); });
                },
                [] {});
        };
        const Spent spent = spentOn([&] {
            if (c.onPool)
                hullpeel::runOnPool(c.requested, work);
            else
                hullpeel::asSmallRun(c.requested, work);
        });
        EXPECT_EQ(seen, std::vector<unsigned>(c.workers, c.each)) << c.name;
        // The workers' threads and their loops', no more (a caller that
        // starts more workers than its run's threads chose to).
        EXPECT_LE(spent.processor, 1.25 * c.workers * c.each * spent.wall + 0.02)
            << c.name << ": processor " << spent.processor << " s in " << spent.wall << " s";
    }
}

// The routes above the rows from which a run works on the pool whose
// steps run on threads of their own: the blocks' triangulations of the
// peel, in the plane and in space, and the layers' triangulations of the
// meshes and of the depth. The pool is started first: its start keeps
// every worker busy for a moment.
TEST(OwnThreads, RoutesKeepToTheThreadsAsked) {
    if (std::thread::hardware_concurrency() < 2)
        GTEST_SKIP() << "one hardware thread: no other to stay off";
    hullpeel::startThreadPool();
    constexpr size_t kRows = hullpeel::kPoolFrom + 200;
    const std::vector<double> spaceRows = uniformRows(kRows, 3, 41);
    std::vector<hullpeel::Point3> space(kRows);
    for (size_t i = 0; i < kRows; ++i)
        space[i] = {spaceRows[3 * i], spaceRows[3 * i + 1], spaceRows[3 * i + 2]};
    const std::vector<double> planeRows = uniformRows(kRows, 2, 43);
    const hullpeel::PointRows plane{planeRows, 2};
    hullpeel::LayerOptions options;
    options.threads = 1;
    struct Case {
        const char* name;
        std::function<size_t()> rowsAnswered;
    } cases[] = {
        {"space, hulls", [&] { return hullpeel::layerHulls(space, options).layers.size(); }},
        {"space, depth of queries", [&] { return hullpeel::peelingDepth(space, space, options).size(); }},
        {"plane, depth of queries", [&] { return hullpeel::peelingDepth(plane, plane, options).size(); }},
    };
    for (const Case& c : cases) {
        size_t answered = 0;
        const Spent spent = spentOn([&] { answered = c.rowsAnswered(); });
        ASSERT_EQ(answered, kRows) << c.name;
        EXPECT_LE(spent.processor, 1.25 * spent.wall + 0.02)
            << c.name << ": processor " << spent.processor << " s in " << spent.wall << " s";
    }
}

}  // namespace
