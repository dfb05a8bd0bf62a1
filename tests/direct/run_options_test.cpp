// The settings of a run that do not change its layers: the thread count
// (clamped to what the machine runs), the progress line's phases, and the
// phase times of HULLPEEL_PROFILE.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <regex>

#include "direct_run.h"

namespace {

// The run without a thread option sets the reference, and each count must reproduce its output
// byte for byte, with no signal, no error text and status 0.
TEST(RunOptions, ThreadCountsBeyondTheMachineAreClamped) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", randomPoints("ball", largeSetSize() / 10, 21));
    RunResult reference = runDirect({"points.csv"}, dir.path);
    ASSERT_EQ(reference.exitStatus, 0) << reference.err;
    long online = ::sysconf(_SC_NPROCESSORS_ONLN);
    // Besides 16 and the counts at and just past the online processors, the values sit on both
    // sides of the limits of 32-bit signed (2147483647), 32-bit unsigned (4294967295) and 64-bit
    // unsigned integers (18446744073709551615). The last one fits none of them.
    const std::string counts[] = {
        "16", std::to_string(online), std::to_string(online + 1), "2147483647", "2147483648",
        "4294967295", "4294967296", "18446744073709551615", "18446744073709551616",
        "99999999999999999999999",
    };
    for (const std::string& count : counts) {
        // Both spellings are run, --threads=N as one argument and --threads N as two.
        for (bool attached : {false, true}) {
            std::vector<std::string> args =
                attached ? std::vector<std::string>{"--threads=" + count, "points.csv"}
                         : std::vector<std::string>{"--threads", count, "points.csv"};
            SCOPED_TRACE(args.front() + (attached ? "" : " " + count));
            RunResult r = runDirect(args, dir.path);
            EXPECT_EQ(r.termSignal, 0);
            EXPECT_EQ(r.exitStatus, 0);
            EXPECT_EQ(r.err, "");
            EXPECT_TRUE(r.out == reference.out) << "the layers differ";
        }
    }
}

// RunProgram with the environment variable set through env(1).
RunResult runWithEnvironment(const std::vector<std::string>& assignments, const std::vector<std::string>& args,
                             const std::string& dir) {
    // env changes the environment of the child alone, so nothing has to be restored in the test
    // process. The assignments must stand before the binary: env takes the first word that is
    // neither an option nor NAME=value as the command, and the rest as its arguments.
    std::vector<std::string> argv = {"/usr/bin/env"};
    argv.insert(argv.end(), assignments.begin(), assignments.end());
    argv.push_back(directBinary());
    argv.insert(argv.end(), args.begin(), args.end());
    RunOptions options;
    options.workingDir = dir;
    return runProgram(argv, options);
}

TEST(RunOptions, ProfileLinesOnlyWithHullpeelProfile) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", randomPoints("cube", largeSetSize() / 10, 4));
    RunResult plain = runDirect({"points.csv"}, dir.path);
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    std::vector<int> counts = layerCounts(plain.out);
    // The groups capture the layer count and the candidate visits per point, both checked below.
    const std::regex profile(
        "hullpeel-profile: reading [0-9]+\\.[0-9]{3} s\n"
        "hullpeel-profile: decimal grid [0-9]+\\.[0-9]{3} s\n"
        "hullpeel-profile: distinct [0-9]+\\.[0-9]{3} s\n"
        "hullpeel-profile: triangulation and adjacency [0-9]+\\.[0-9]{3} s\n"
        "hullpeel-profile: ([0-9]+) layers, ([0-9]+\\.[0-9]) candidate visits per point\n"
        "hullpeel-profile: hulls [0-9]+\\.[0-9]{3} s\n");
    struct Row {
        std::vector<std::string> environment;
        std::vector<std::string> args;
        bool printed;
    };
    // An empty value must act like an unset one. The -u row removes the variable even if the test
    // process inherited it.
    const Row rows[] = {
        {{"HULLPEEL_PROFILE=1"}, {"points.csv"}, true},
        {{"HULLPEEL_PROFILE=yes"}, {"--engine", "qhull", "--labels", "points.csv"}, true},
        {{"HULLPEEL_PROFILE="}, {"points.csv"}, false},
        {{"-u", "HULLPEEL_PROFILE"}, {"points.csv"}, false},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.environment.front() + " " + row.args.front());
        RunResult r = runWithEnvironment(row.environment, row.args, dir.path);
        EXPECT_EQ(r.exitStatus, 0);
        // Only rows with points.csv as their sole argument repeat the plain run, so only their
        // output can be held against it.
        if (row.args.size() == 1) {
            EXPECT_TRUE(r.out == plain.out) << "the layers differ";
        }
        if (!row.printed) {
            EXPECT_EQ(r.err, "");
            continue;
        }
        std::smatch match;
        // regex_match must cover the whole error output, so a missing, extra or reordered line
        // fails here.
        ASSERT_TRUE(std::regex_match(r.err, match, profile)) << r.err;
        EXPECT_EQ(std::stoul(match[1]), counts.size()) << "the layer count";
        // Every point is a candidate at least once, in the layer it gets.
        EXPECT_GE(std::stod(match[2]), 1.0);
    }
}

// No profile on a failed run: its one line is all there is.
TEST(RunOptions, NoProfileAfterAFailure) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", "a,0,0,0\nb,1,x,1\n");
    RunResult r = runWithEnvironment({"HULLPEEL_PROFILE=1"}, {"points.csv"}, dir.path);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel-direct: points.csv:2: expected label,x,y,z with three numbers, got \"b,1,x,1\"\n");
}

// The phase of each update, in the order they come: the reading first,
// then the library's phases, never going back.
TEST(RunOptions, ProgressNamesThePhasesInOrder) {
    TempDir dir;
    size_t size = largeSetSize() / 4;
    writeFileBytes(dir / "points.csv", randomPoints("gaussian", size, 8));
    RunResult r = runDirect({"--progress", "points.csv"}, dir.path);
    ASSERT_EQ(r.exitStatus, 0) << r.err;
    // The pattern needs the total as printed, with its comma. Only 25,000 and 2,500 are provided
    // for, so another size from largeSetSize needs a change here.
    std::string total = size == 25'000 ? "25,000" : "2,500";
    const std::string time = ", [0-9]+\\.[0-9] s";
    // The index in this array is the phase number compared below, so the order matters; index 3 is
    // the one with a captured layer number.
    const std::regex phases[] = {
        std::regex("reading" + time),
        std::regex("merging equal points, " + total + " points" + time),
        std::regex("triangulating " + total + " points" + time),
        std::regex("layer ([0-9,]+), [0-9,]+ of " + total + " points left" + time),
    };
    // Without this check, a shorter output would make the subtraction below wrap around.
    ASSERT_GE(r.err.size(), 4u);
    EXPECT_EQ(r.err.substr(r.err.size() - 4), "\r\x1b[K") << "the line is erased at the end";
    std::string rest = r.err.substr(0, r.err.size() - 4);
    ASSERT_EQ(rest.rfind("\rreading, ", 0), 0u) << rest.substr(0, 40);
    size_t lastPhase = 0, lastLayer = 0, updates = 0;
    // Each update is a carriage return, its text and a three-byte erase sequence. For "\rreading,
    // 0.1 s\x1b[K", end is 15, the update is the 14 characters from 1, and the next one starts at
    // 18.
    for (size_t at = 0; at < rest.size();) {
        ASSERT_EQ(rest[at], '\r') << rest.substr(at, 40);
        size_t end = rest.find("\x1b[K", at);
        ASSERT_NE(end, std::string::npos) << rest.substr(at, 40);
        std::string update = rest.substr(at + 1, end - at - 1);
        size_t phase = 0;
        std::smatch match;
        // If no pattern fits, phase ends at 4 and the assertion below prints the text.
        while (phase < std::size(phases) && !std::regex_match(update, match, phases[phase]))
            ++phase;
        ASSERT_LT(phase, std::size(phases)) << "not a progress update: " << update;
        // A phase may repeat or be skipped, but not come back.
        EXPECT_GE(phase, lastPhase) << update;
        if (phase == 3) {
            std::string digits = match[1];
            // std::stoul stops at a comma: "1,234" would read as 1.
            digits.erase(std::remove(digits.begin(), digits.end(), ','), digits.end());
            EXPECT_GE(std::stoul(digits), lastLayer) << update;
            lastLayer = std::stoul(digits);
        }
        lastPhase = phase;
        ++updates;
        at = end + 3;
    }
    EXPECT_GE(updates, 1u);
}

}  // namespace
