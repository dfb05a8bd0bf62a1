// Standard output that cannot take the result: a full device and a pipe
// whose reader is gone, for an output that fits the 64 KiB buffer (it fails
// at the final flush) and for one that does not (it fails while written).
#include <gtest/gtest.h>

#include <signal.h>

#include "fault_support.h"

namespace {

struct OutputCase {
    const char* name;
    int points;
    bool closedPipe;  // else /dev/full
    bool ignoreSigpipe;
    std::string err;  // "" with termSignal SIGPIPE
};

TEST(OutputFaults, FullDeviceAndClosedPipe) {
    const OutputCase cases[] = {
        {"full device, small output", 5, false, false,
         "hullpeel: <stdout>: hFlush: resource exhausted (No space left on device)\n"},
        {"full device, large output", 100000, false, false,
         "hullpeel: <stdout>: commitAndReleaseBuffer: resource exhausted (No space left on device)\n"},
        {"closed pipe, small output", 5, true, false, ""},
        {"closed pipe, large output", 100000, true, false, ""},
        {"closed pipe, SIGPIPE ignored, small output", 5, true, true,
         "hullpeel: <stdout>: hFlush: resource vanished (Broken pipe)\n"},
        {"closed pipe, SIGPIPE ignored, large output", 100000, true, true,
         "hullpeel: <stdout>: commitAndReleaseBuffer: resource vanished (Broken pipe)\n"},
    };
    for (const OutputCase& c : cases) {
        Workspace ws(distinctPoints(c.points));
        TempDir hull;
        writeFakeHull(hull.path, fakeHullAllVertices());
        RunOptions options;
        options.stdoutClosedPipe = c.closedPipe;
        options.stdoutPath = c.closedPipe ? "" : "/dev/full";
        options.ignoreSigpipe = c.ignoreSigpipe;
        RunResult r = ws.run(hull.path + "/", options);
        if (c.err.empty()) {
            EXPECT_EQ(r.termSignal, SIGPIPE) << c.name;
            EXPECT_EQ(r.err, "") << c.name;
        } else {
            EXPECT_EQ(r.exitStatus, 1) << c.name;
            EXPECT_EQ(r.err, c.err) << c.name;
        }
        // The pass files go before anything is printed.
        EXPECT_TRUE(ws.passFilesLeft().empty()) << c.name;
        ws.expectUntouched();
    }
}

}  // namespace

namespace {

// Started with descriptors 0 and 1 closed, the files the run opens take
// those numbers; nothing meant for standard output may reach one of them.
TEST(OutputFaults, ClosedStandardOutputReachesNoFile) {
    const struct { const char* name; int points; std::string err; } cases[] = {
        {"small output", 5, "hullpeel: <stdout>: hFlush: invalid argument (Bad file descriptor)\n"},
        {"large output", 100000,
         "hullpeel: <stdout>: commitAndReleaseBuffer: invalid argument (Bad file descriptor)\n"},
    };
    for (const auto& c : cases) {
        Workspace ws(distinctPoints(c.points));
        writeFakeHull(ws.dir / "fake", fakeHullAllVertices());
        RunOptions options;
        options.workingDir = ws.dir.path;
        RunResult r = runProgram({"/bin/sh", "-c", "exec \"$0\" \"$@\" <&- >&-", hullpeelBinary(), "fake/",
                                  ws.pointName},
                                 options);
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_TRUE(ws.passFilesLeft().empty()) << c.name;
        ws.expectUntouched();
    }
}

}  // namespace
