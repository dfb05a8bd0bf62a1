// Small runs stay off the thread pool (threads/small_runs.h): peeling a
// thousand points in the plane, in space or in 5 dimensions, hulling them,
// and the depth of a hundred queries, start no thread that outlives the
// call, nor do the exact 4-8-d steps' loops on one thread asked; a large
// run does start the pool, which shows the count can tell.
// One test in a program of its own: nothing may start the pool before it.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "hullpeel/any_dimension.h"
#include "hullpeel/layer_hulls.h"
#include "hullpeel/peeling_depth.h"

#include "uniform_rows.h"

namespace {

using hullpeel::LayerEngine;
using hullpeel::LayerOptions;
using hullpeel::Point3;
using hullpeel::PointRows;

// The threads of this process, from /proc/self/status.
int threadCount() {
    std::ifstream status("/proc/self/status");
    std::string word;
    while (status >> word)
        if (word == "Threads:" && status >> word)
            return std::stoi(word);
    return -1;
}

std::vector<Point3> uniformPoints(size_t count, uint64_t seed) {
    std::vector<double> rows = uniformRows(count, 3, seed);
    std::vector<Point3> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = {rows[3 * i], rows[3 * i + 1], rows[3 * i + 2]};
    return points;
}

TEST(SmallRuns, StayOffTheThreadPool) {
    ASSERT_EQ(threadCount(), 1) << "a thread ran before the test; it cannot tell the pool's";
    struct Case {
        const char* name;
        size_t dimension;
        LayerEngine engine;
        unsigned threads = 0;
    } cases[] = {
        {"plane, exact", 2, LayerEngine::exact}, {"plane, qhull", 2, LayerEngine::qhull},
        {"space, exact", 3, LayerEngine::exact}, {"space, qhull", 3, LayerEngine::qhull},
        {"5 dimensions", 5, LayerEngine::qhull},
        // Row by row, its loops on the threads asked (they took them all).
        {"5 dimensions, exact, one thread", 5, LayerEngine::exact, 1},
        {"4 dimensions, exact, one thread", 4, LayerEngine::exact, 1},
    };
    for (const Case& c : cases) {
        std::vector<double> rows = uniformRows(1000, c.dimension, c.dimension);
        LayerOptions options;
        options.engine = c.engine;
        options.threads = c.threads;
        std::vector<uint32_t> layers = hullpeel::convexLayers(PointRows{rows, c.dimension}, options);
        ASSERT_EQ(layers.size(), 1000u) << c.name;
        EXPECT_EQ(threadCount(), 1) << c.name;
    }
    std::vector<Point3> data = uniformPoints(1000, 7), queries = uniformPoints(100, 8);
    EXPECT_EQ(hullpeel::layerHulls(data).layers.size(), 1000u);
    EXPECT_EQ(threadCount(), 1) << "layer hulls";
    EXPECT_EQ(hullpeel::peelingDepth(data, queries).size(), 100u);
    EXPECT_EQ(threadCount(), 1) << "depth";
    // Peeled by qhull, the layers' exact hulls are made after the peel on
    // threads of their own (own_threads.h), whose loops keep to the run's
    // one thread too.
    std::vector<double> rows = uniformRows(1000, 5, 10), queryRows = uniformRows(100, 5, 11);
    LayerOptions oneThread;
    oneThread.engine = LayerEngine::qhull;
    oneThread.threads = 1;
    EXPECT_EQ(hullpeel::peelingDepth(PointRows{rows, 5}, PointRows{queryRows, 5}, oneThread).size(), 100u);
    EXPECT_EQ(threadCount(), 1) << "5-d depth, one thread";

    LayerOptions twoThreads;
    twoThreads.threads = 2;
    std::vector<double> large = uniformRows(20000, 2, 9);
    hullpeel::convexLayers(PointRows{large, 2}, twoThreads);
    EXPECT_GT(threadCount(), 1) << "a large run left no pool thread: the count cannot see the pool";
}

}  // namespace
