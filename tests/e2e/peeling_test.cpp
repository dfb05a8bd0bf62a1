// The peeling loop through the binary, with fake hull programs that craft
// the hull output of each pass, and with the real qhull.
#include <gtest/gtest.h>

#include "support/reference_text.h"
#include "support/workspace.h"

namespace {

TEST(Peeling, OneVertexAPassReachesTwoDigitPasses) {
    // Each pass names its first point only: 14 points give passes 0 to 10,
    // then 3 points are left over for layer 11.
    Workspace ws(distinctPoints(14));
    writeFakeHull(ws.dir / "fake", "echo \"$3 $5\" >> calls; " + fakeHullHeader(1) +
                                       "; echo '1 0' >> \"$5\"");
    ws.before = directorySnapshot(ws.dir.path);
    RunResult r = ws.run("fake/");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "0\n1\n2\n3\n4\n5\n6\n7\n8\n9\n10\n11\n11\n11\n");
    std::string calls;
    for (int pass = 0; pass <= 10; ++pass)
        calls += "tmp" + std::to_string(pass) + ".qh tmp" + std::to_string(pass) + ".off\n";
    EXPECT_EQ(readFileBytes(ws.dir / "calls"), calls);
    EXPECT_TRUE(ws.passFilesLeft().empty());
    ws.expectUntouched({"calls"});
}

TEST(Peeling, LastPassWritesTheLeftoverFile) {
    // Keep the pass files by failing after the fact: a wrapper records the
    // files of every pass it sees.
    Workspace ws("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\n");
    writeFakeHull(ws.dir / "fake", "exec qhull \"$@\"; ");
    RunResult r = ws.run("fake/");
    EXPECT_EQ(r.out, "0\n0\n0\n0\n") << r.err;
    EXPECT_TRUE(ws.passFilesLeft().empty());

    // With the hull that copies every next input aside.
    Workspace seen("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\ne,0.1,0.1,0.1\n");
    writeFakeHull(seen.dir / "fake", "qhull \"$@\"; cp \"$3\" \"seen-$3\"");
    seen.before = directorySnapshot(seen.dir.path);
    r = seen.run("fake/");
    EXPECT_EQ(r.out, "0\n0\n0\n0\n1\n") << r.err;
    EXPECT_EQ(readFileBytes(seen.dir / "seen-tmp0.qh"), "3\n5\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n0.1 0.1 0.1\n");
    EXPECT_FALSE(fileExists(seen.dir / "seen-tmp1.qh")) << "one point left: no second hull run";
    seen.expectUntouched({"seen-tmp0.qh"});
}

TEST(Peeling, ExactlyFourLeftRunAnotherPass) {
    // A cube around a tetrahedron: the second pass takes all four.
    Workspace ws("a,0,0,0\nb,9,0,0\nc,0,9,0\nd,9,9,0\ne,0,0,9\nf,9,0,9\ng,0,9,9\nh,9,9,9\n"
                 "i,3,3,3\nj,6,6,3\nk,6,3,6\nl,3,6,6\n");
    writeFakeHull(ws.dir / "fake", "echo \"$3\" >> calls; exec qhull \"$@\"");
    ws.before = directorySnapshot(ws.dir.path);
    RunResult r = ws.run("fake/");
    EXPECT_EQ(r.out, "0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1\n1\n") << r.err;
    EXPECT_EQ(readFileBytes(ws.dir / "calls"), "tmp0.qh\ntmp1.qh\n");
    ws.expectUntouched({"calls"});
}

TEST(Peeling, FewerThanFourPointsGetTheNextLayer) {
    // qhull refuses three points and leaves an empty output.
    Workspace ws("a,0,0,0\nb,1,0,0\nc,0,1,0\n");
    RunResult r = ws.run("");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "1\n1\n1\n");
    ws.expectUntouched();
}

TEST(Peeling, NoHullVerticesStopsTheRun) {
    struct Case { const char* name; std::string csv, err; } cases[] = {
        {"flat set", "a,0,0,0\nb,1,0,0\nc,0,1,0\nd,1,1,0\ne,2,3,0\n",
         "hullpeel: tmp0.off: no hull vertices among the 5 points of tmp0.qh\n"},
        {"header line", "name,x,y,z\na,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\n",
         "hullpeel: tmp0.off: no hull vertices among the 5 points of tmp0.qh\n"},
        {"flat second layer",
         "a,0,0,0\nb,9,0,0\nc,0,9,0\nd,9,9,0\ne,0,0,9\nf,9,0,9\ng,0,9,9\nh,9,9,9\n"
         "i,3,3,4\nj,6,3,4\nk,3,6,4\nl,6,6,4\n",
         "hullpeel: tmp1.off: no hull vertices among the 4 points of tmp1.qh\n"},
    };
    for (const Case& c : cases) {
        Workspace ws(c.csv);
        RunResult r = ws.run("");
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        // qhull's own complaint comes first on standard error; the tool's
        // line is the last one.
        EXPECT_EQ(tailOf(r.err, c.err.size()), c.err) << c.name;
        std::set<std::string> left = ws.passFilesLeft();
        std::string last = c.err.substr(10, c.err.find(':', 10) - 10);  // tmpN.off
        EXPECT_TRUE(left.count(last)) << c.name;
        EXPECT_FALSE(left.count("tmp" + std::to_string(last[3] - '0' + 1) + ".qh"))
            << c.name << ": the next input must not be written";
        ws.expectUntouched();
    }
}

// A hull output cut short (the disk filled while qhull wrote it, or qhull
// was killed) holds fewer facets than its second line announces.
TEST(Peeling, CutOffHullOutputFails) {
    Workspace ws(readFileBytes(sourceDir() + "/examples/random-ball.csv"));
    writeFakeHull(ws.dir / "fake", "qhull \"$@\"; head -c 7000 \"$5\" > cut; mv cut \"$5\"");
    RunResult r = ws.run("fake/");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.out, "");
    // What the cut file announces and holds: its second line, and the lines
    // after the 202 of the header and the coordinates.
    std::string off = readFileBytes(ws.dir / "tmp0.off");
    std::vector<std::string_view> lines = referenceLines(off);
    ASSERT_GT(lines.size(), 202u);
    std::string announced(lines[1].substr(lines[1].find(' ') + 1));
    announced = announced.substr(0, announced.find(' '));
    EXPECT_EQ(r.err, "hullpeel: tmp0.off: hull output announces " + announced + " facets but holds " +
                         std::to_string(lines.size() - 202) + "\n");
    EXPECT_NE(announced, std::to_string(lines.size() - 202));
    ws.expectUntouched({"cut"});
}

TEST(Peeling, HullFailuresAndMalformedOutput) {
    const std::string five = "a,1,0,0\nb,2,0,0\nc,3,0,0\nd,4,0,0\ne,5,0,0\n";
    struct Case { const char* name; std::string script, err; } cases[] = {
        {"no output written", "exit 1", "hullpeel: tmp0.off: openFile: does not exist (No such file or directory)\n"},
        {"hull not found", "exec no-such-hull-program 2>/dev/null",
         "hullpeel: tmp0.off: openFile: does not exist (No such file or directory)\n"},
        {"crash", "kill -SEGV $$", "hullpeel: tmp0.off: openFile: does not exist (No such file or directory)\n"},
        {"coordinate in facets", fakeHullHeader(1) + "; echo '3 0 0.5 1' >> \"$5\"",
         "hullpeel: Prelude.read: no parse\n"},
        {"position too large", fakeHullHeader(1) + "; echo '3 0 1 5' >> \"$5\"",
         "hullpeel: Prelude.(!!): index too large\n\n"},
        {"negative position", fakeHullHeader(1) + "; echo '3 9 -1' >> \"$5\"",
         "hullpeel: Prelude.(!!): negative index\n\n"},
        {"blank facet line", fakeHullHeader(2) + "; printf '3 0 1 2\\n\\n' >> \"$5\"",
         "hullpeel: Prelude.tail: empty list\n"},
        {"input rewritten by the hull", "echo '7 7 7' >> \"$3\"; " + fakeHullHeader(1) +
                                            "; echo '1 5' >> \"$5\"",
         "hullpeel: Maybe.fromJust: Nothing\n"},
        {"output is a directory", "mkdir \"$5\"", "hullpeel: tmp0.off: openFile: inappropriate type (is a directory)\n"},
    };
    for (const Case& c : cases) {
        Workspace ws(five);
        writeFakeHull(ws.dir / "fake", c.script);
        RunResult r = ws.run("fake/");
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        // The shell may report the crash first; the tool's line is the last.
        EXPECT_EQ(tailOf(r.err, c.err.size()), c.err) << c.name;
        EXPECT_EQ(r.out, "") << c.name;
        EXPECT_TRUE(fileExists(ws.dir / "tmp0.qh")) << c.name << ": pass files stay after a failure";
        ws.expectUntouched();
    }
}

TEST(Peeling, StaleOutputOfAnEarlierRunIsNotRead) {
    Workspace ws("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\n");
    writeFileBytes(ws.dir / "tmp0.off", "3\n4 4 6\nx\nx\nx\nx\n3 0 1 2\n3 0 1 3\n");
    ws.before = directorySnapshot(ws.dir.path);
    writeFakeHull(ws.dir / "fake", "exit 2");
    RunResult r = ws.run("fake/");
    EXPECT_EQ(r.err, "hullpeel: tmp0.off: openFile: does not exist (No such file or directory)\n");
    EXPECT_EQ(r.exitStatus, 1);
    ws.expectUntouched();
}

TEST(Peeling, HullStatusIsIgnoredAndPrefixIsShellText) {
    Workspace ws("a,0,0,0\nb,1,0,0\nc,0,1,0\nd,0,0,1\ne,0.1,0.1,0.1\n");
    writeFakeHull(ws.dir / "fake dir", "qhull \"$@\"; exit 7");
    RunResult r = ws.run("'fake dir'/");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "0\n0\n0\n0\n1\n");
    r = ws.run("env ");
    EXPECT_EQ(r.out, "0\n0\n0\n0\n1\n") << r.err;
    ws.expectUntouched();
}

}  // namespace
