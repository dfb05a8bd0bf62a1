// Where hullpeel-direct can fail outside a bad line: standard output that
// takes nothing, a limited address space, and point sets that strain the
// engines. Every failure is one line and status 1, never a signal.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <random>
#include <regex>

#include "direct_run.h"

namespace {

TEST(FailurePaths, HelpAndVersionOntoOutputThatTakesNothing) {
    struct Row {
        const char* request;
        bool closedPipe;  // else a full disk
        std::string err;
    };
    const Row rows[] = {
        {"--help", false, "hullpeel-direct: <stdout>: No space left on device\n"},
        {"--version", false, "hullpeel-direct: <stdout>: No space left on device\n"},
        {"--help", true, "hullpeel-direct: <stdout>: Broken pipe\n"},
        {"--version", true, "hullpeel-direct: <stdout>: Broken pipe\n"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.request) + (row.closedPipe ? " into a closed pipe" : " onto /dev/full"));
        TempDir dir;
        RunOptions options;
        if (row.closedPipe)
            options.stdoutClosedPipe = true;
        else
            options.stdoutPath = "/dev/full";
        RunResult r = runDirect({row.request}, dir.path, options);
        EXPECT_EQ(r.termSignal, 0);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, row.err);
    }
}

// `ulimit -v` counts address space reserved, not used: the run must fit in
// a limit well above what its points need, and fail with its one line in
// one far below.
TEST(FailurePaths, AddressSpaceLimits) {
#ifdef HULLPEEL_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space";
#endif
    TempDir dir;
    writeFileBytes(dir / "points.csv", randomPoints("cube", 100'000, 17));
    RunResult unlimited = runDirect({"points.csv"}, dir.path);
    ASSERT_EQ(unlimited.exitStatus, 0) << unlimited.err;
    struct Row {
        const char* kibibytes;
        std::vector<std::string> options;
        int status;
        std::string err;
    };
    const Row rows[] = {
        {"700000", {}, 0, ""},
        {"700000", {"--labels"}, 0, ""},
        {"400000", {"--threads", "1"}, 0, ""},
        // Room for the peel but not for a thread per core: the pool takes
        // the threads that fit, and the layers are the same (these limits
        // failed as "pthread_create has failed" from TBB's pool).
        {"50000", {}, 0, ""},
        {"80000", {}, 0, ""},
        // 10^5 points peel on the plain loop in about 22 MB of address
        // space on one or two threads: 12 MB is far below, yet enough to start.
        {"12000", {}, 1, "hullpeel-direct: out of memory\n"},
        {"12000", {"--threads", "1"}, 1, "hullpeel-direct: out of memory\n"},
    };
    for (const Row& row : rows) {
        std::string shown = std::string("ulimit -v ") + row.kibibytes;
        for (const std::string& option : row.options)
            shown += " " + option;
        SCOPED_TRACE(shown);
        std::vector<std::string> argv = {"/bin/sh", "-c", "ulimit -v \"$1\" && shift && exec \"$@\"", "sh",
                                         row.kibibytes, directBinary()};
        argv.insert(argv.end(), row.options.begin(), row.options.end());
        argv.push_back("points.csv");
        RunOptions options;
        options.workingDir = dir.path;
        RunResult r = runProgram(argv, options);
        EXPECT_EQ(r.termSignal, 0);
        EXPECT_EQ(r.exitStatus, row.status);
        EXPECT_EQ(r.err, row.err);
        if (row.status == 0 && (row.options.empty() || row.options[0] != "--labels")) {
            EXPECT_TRUE(r.out == unlimited.out) << "the layers differ";
        }
        if (row.status != 0) {
            EXPECT_EQ(r.out, "");
        }
    }
}

// qhull's own allocator running out in 4 dimensions is the out-of-memory
// line too, not a refusal of the points: 20,000 points on the 3-sphere, all
// of them hull vertices, need some 40 MB of qhull's facets.
TEST(FailurePaths, QhullOutOfMemoryInFourDimensions) {
#ifdef HULLPEEL_SANITIZED
    GTEST_SKIP() << "the sanitizers reserve terabytes of address space";
#endif
    TempDir dir;
    std::mt19937_64 rng(41);
    std::normal_distribution<double> normal(0, 1);
    std::string text;
    for (int i = 0; i < 20'000; ++i) {
        double p[4], norm = 0;
        for (double& c : p) {
            c = normal(rng);
            norm += c * c;
        }
        norm = std::sqrt(norm);
        char line[128];
        std::snprintf(line, sizeof line, "p%d,%.9f,%.9f,%.9f,%.9f\n", i, p[0] / norm, p[1] / norm, p[2] / norm,
                      p[3] / norm);
        text += line;
    }
    writeFileBytes(dir / "sphere.csv", text);
    RunOptions options;
    options.workingDir = dir.path;
    RunResult r = runProgram({"/bin/sh", "-c", "ulimit -v 30000 && exec \"$@\"", "sh", directBinary(), "--threads",
                              "1", "--engine", "qhull", "sphere.csv"},
                             options);
    EXPECT_EQ(r.termSignal, 0);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel-direct: out of memory\n");
    EXPECT_EQ(r.out, "");
}

std::string linesOf(size_t count, const std::function<std::string(size_t)>& point) {
    std::string text;
    for (size_t i = 0; i < count; ++i)
        text += "p" + std::to_string(i) + "," + point(i) + "\n";
    return text;
}

// Files a user may well have: degenerate, huge, tiny or repeated points.
// Each one peels or fails with one line; none ends the command by a signal.
TEST(FailurePaths, StrainingPointSetsEndWithAStatus) {
    auto cubeScaled = [](const std::string& scale) {
        return linesOf(200, [&](size_t i) {
            auto coordinate = [&](unsigned bits) {
                return std::string((i >> bits) % 3 == 0 ? "-" : "") + std::to_string(i % 7 + 1) + scale;
            };
            return coordinate(0) + "," + coordinate(1) + "," + coordinate(2);
        });
    };
    struct Row {
        const char* name;
        std::string bytes;
    };
    const Row rows[] = {
        {"one point a thousand times", linesOf(1000, [](size_t) { return std::string("1,2,3"); })},
        {"collinear", linesOf(300, [](size_t i) { return std::to_string(i) + "," + std::to_string(2 * i) + ",7"; })},
        {"coplanar grid",
         linesOf(400, [](size_t i) { return std::to_string(i % 20) + "," + std::to_string(i / 20) + ",0"; })},
        {"near the largest double", cubeScaled("e307")},
        {"subnormal", cubeScaled("e-320")},
        {"huge and tiny together", cubeScaled("e300") + cubeScaled("e-300")},
        {"five points copied", linesOf(5000, [](size_t i) {
             const char* corners[] = {"0,0,0", "1,0,0", "0,1,0", "0,0,1", "0.1,0.1,0.1"};
             return std::string(corners[i % 5]);
         })},
    };
    const std::regex oneLine("hullpeel-direct: [^\n]+\n");
    for (const Row& row : rows) {
        for (const char* engine : {"exact", "qhull"}) {
            SCOPED_TRACE(std::string(row.name) + ", --engine " + engine);
            TempDir dir;
            writeFileBytes(dir / "points.csv", row.bytes);
            RunResult r = runDirect({"--engine", engine, "points.csv"}, dir.path);
            EXPECT_EQ(r.termSignal, 0);
            EXPECT_FALSE(r.timedOut);
            if (r.exitStatus == 0) {
                EXPECT_EQ(r.err, "");
                EXPECT_EQ(std::count(r.out.begin(), r.out.end(), '\n'),
                          std::count(row.bytes.begin(), row.bytes.end(), '\n'));
            } else {
                EXPECT_EQ(r.exitStatus, 1);
                EXPECT_TRUE(std::regex_match(r.err, oneLine)) << r.err;
                EXPECT_EQ(r.out, "");
            }
            // The exact engine never refuses a set.
            if (std::string(engine) == "exact") {
                EXPECT_EQ(r.exitStatus, 0) << r.err;
            }
        }
    }
}

}  // namespace
