#include <gtest/gtest.h>

#include <signal.h>

#include "process/run_shell.h"
#include "support/temp_dir.h"

namespace {

TEST(RunShell, StatusOfTheChild) {
    struct Case { const char* command; int32_t status; } cases[] = {
        {"true", 0},
        {"exit 3", 3},
        {"kill -TERM $$", 15},
        {"exit 255", 255},
        {"no-such-command-anywhere 2>/dev/null", 127},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runShell(c.command), c.status) << c.command;
}

// An interrupt that ended the command ends the caller by the same signal
// (at the terminal Ctrl-C reaches both; the caller only ignored it while
// the command ran). The shell's report of it, 130 or 131, counts too.
TEST(RunShellDeathTest, InterruptOfTheChildEndsTheCaller) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    struct Case { const char* command; int signo; } cases[] = {
        {"kill -INT $$", SIGINT},
        {"kill -QUIT $$", SIGQUIT},
        {"exit 130", SIGINT},
        {"sh -c 'kill -INT $$'; exit $?", SIGINT},
        {"exit 131", SIGQUIT},
    };
    for (const Case& c : cases)
        EXPECT_EXIT(runShell(c.command), testing::KilledBySignal(c.signo), "") << c.command;
}

TEST(RunShell, OtherEndsAreOnlyReturned) {
    struct Case { const char* command; int32_t status; } cases[] = {
        {"exit 2", 2},
        {"exit 129", 129},
        {"exit 132", 132},
        {"kill -HUP $$", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(runShell(c.command), c.status) << c.command;
}

TEST(RunShell, CommandLineIsShellTextByteForByte) {
    TempDir dir;
    std::string out = dir / "out";
    runShell("cd '" + dir.path + "' && touch a.x b.x && printf '%s\\n' *.x \"$HOME\"x > out");
    std::string home = getenv("HOME") ? getenv("HOME") : "";
    EXPECT_EQ(readFileBytes(out), "a.x\nb.x\n" + home + "x\n");

    runShell("printf '%s' '\xe9\xff' > '" + out + "'");
    EXPECT_EQ(readFileBytes(out), "\xe9\xff");
}

TEST(RunShell, LeavesInterruptAndQuitAtTheirDefaults) {
    struct sigaction before {};
    before.sa_handler = SIG_IGN;
    sigaction(SIGQUIT, &before, nullptr);
    EXPECT_EQ(runShell("true"), 0);
    for (int signo : {SIGINT, SIGQUIT}) {
        struct sigaction now {};
        sigaction(signo, nullptr, &now);
        EXPECT_EQ(now.sa_handler, SIG_DFL) << "signal " << signo;
    }
}

TEST(RunShell, ChildStartsWithDefaultDispositions) {
    // The shell cannot reset a signal that was ignored when it started, so
    // this only passes if the child had them at their defaults.
    TempDir dir;
    runShell("trap - INT QUIT; grep -E '^SigIgn' /proc/$$/status > '" + dir.path + "/ign'");
    std::string line = readFileBytes(dir / "ign");
    ASSERT_FALSE(line.empty());
    unsigned long long mask = std::stoull(line.substr(line.find(':') + 1), nullptr, 16);
    EXPECT_EQ(mask & (1ull << (SIGINT - 1)), 0u);
    EXPECT_EQ(mask & (1ull << (SIGQUIT - 1)), 0u);
}

}  // namespace
