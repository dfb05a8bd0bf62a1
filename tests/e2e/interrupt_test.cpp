// SIGINT and SIGQUIT over a run: before the first hull command the tool
// stops with its own line and status 252; while a command runs it carries
// on; after the first command a signal ends it at once.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/workspace.h"

namespace {

void waitForFile(const std::string& path) {
    for (int i = 0; i < 1000 && !fileExists(path); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
}

TEST(Interrupt, BeforeTheFirstHullCommand) {
    // The point file is a FIFO nobody writes: the tool blocks in its open.
    Workspace ws("");
    ASSERT_EQ(::unlink((ws.dir / "points.csv").c_str()), 0);
    ASSERT_EQ(::mkfifo((ws.dir / "points.csv").c_str(), 0644), 0);
    ws.before = directorySnapshot(ws.dir.path);
    RunOptions options;
    options.whileRunning = [](int pid) {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ::kill(pid, SIGINT);
    };
    RunResult r = ws.run("", options);
    EXPECT_EQ(r.exitStatus, 252);
    EXPECT_EQ(r.err, "hullpeel: interrupted\n");
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(ws.passFilesLeft().empty());
}

TEST(Interrupt, WhileTheHullRunsTheToolCarriesOn) {
    Workspace ws("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\ne,0.1,0.1,0.1\n");
    writeFakeHull(ws.dir / "fake", "touch started; sleep 1; exec qhull \"$@\"");
    ws.before = directorySnapshot(ws.dir.path);
    std::string started = ws.dir / "started";
    RunOptions options;
    options.whileRunning = [&](int pid) {
        waitForFile(started);
        ::kill(pid, SIGINT);  // the tool only, not the hull
        ::kill(pid, SIGQUIT);
    };
    RunResult r = ws.run("fake/", options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "0\n0\n0\n0\n1\n");
    ws.expectUntouched({"started"});
}

// Ctrl-C at a terminal reaches the whole foreground process group. The
// tool ignores it while the hull runs, but once the hull has been ended by
// it the tool ends by it too, with nothing printed, instead of reading a
// cut-off output.
TEST(Interrupt, AHullEndedByTheInterruptEndsTheTool) {
    const std::string ball = readFileBytes(sourceDir() + "/examples/random-ball.csv");
    struct Case { const char* name; std::string script; int signo; } cases[] = {
        {"hull killed by SIGINT after writing", "qhull \"$@\"; kill -INT $$", SIGINT},
        {"hull killed by SIGQUIT after writing", "qhull \"$@\"; kill -QUIT $$", SIGQUIT},
        {"shell reports SIGINT with 130", "qhull \"$@\"; exit 130", SIGINT},
        {"hull killed by SIGINT in a later pass",
         "qhull \"$@\"; [ \"$3\" = tmp2.qh ] && kill -INT $$; exit 0", SIGINT},
    };
    for (const Case& c : cases) {
        Workspace ws(ball);
        writeFakeHull(ws.dir / "fake", c.script);
        ws.before = directorySnapshot(ws.dir.path);
        RunResult r = ws.run("fake/");
        EXPECT_EQ(r.termSignal, c.signo) << c.name << ", status " << r.exitStatus << ": " << r.err;
        EXPECT_EQ(r.out, "") << c.name;
        // The shell may say "Quit"; the tool says nothing.
        EXPECT_EQ(r.err.find("hullpeel"), std::string::npos) << c.name << ": " << r.err;
        EXPECT_TRUE(fileExists(ws.dir / "tmp0.qh")) << c.name << ": pass files stay";
        ws.expectUntouched();
    }
}

TEST(Interrupt, ProcessGroupInterruptDuringARun) {
    Workspace ws(readFileBytes(sourceDir() + "/examples/random-ball.csv"));
    // The second pass's hull lingers after its work, so the signal meets it.
    writeFakeHull(ws.dir / "fake",
                  "qhull \"$@\"; if [ \"$3\" = tmp1.qh ]; then touch lingering; sleep 30; fi");
    ws.before = directorySnapshot(ws.dir.path);
    std::string lingering = ws.dir / "lingering";
    RunOptions options;
    options.ownProcessGroup = true;
    options.whileRunning = [&](int pid) {
        waitForFile(lingering);
        ::kill(-pid, SIGINT);
    };
    RunResult r = ws.run("fake/", options);
    EXPECT_EQ(r.termSignal, SIGINT) << "status " << r.exitStatus << ": " << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "");
    EXPECT_TRUE(fileExists(ws.dir / "tmp1.off"));
    EXPECT_FALSE(fileExists(ws.dir / "tmp2.qh")) << "the run went on after the interrupt";
    ws.expectUntouched({"lingering"});
}

TEST(Interrupt, AfterTheFirstCommandTheSignalEndsTheTool) {
    for (int signo : {SIGINT, SIGQUIT}) {
        // The first hull leaves a FIFO as its output, so the tool blocks
        // reading it once the command has ended.
        Workspace ws("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\n");
        writeFakeHull(ws.dir / "fake", "mkfifo \"$5\"; touch done");
        std::string done = ws.dir / "done";
        RunOptions options;
        options.whileRunning = [&](int pid) {
            waitForFile(done);
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            ::kill(pid, signo);
        };
        RunResult r = ws.run("fake/", options);
        EXPECT_EQ(r.termSignal, signo);
        EXPECT_EQ(r.err, "");
        EXPECT_TRUE(fileExists(ws.dir / "tmp0.qh")) << "pass files stay";
        ws.expectUntouched({"done"});
    }
}

}  // namespace
