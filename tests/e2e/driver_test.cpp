// The tool end to end: arguments, the point file, tmp0.qh, cleanup and the
// printed layers.
#include <gtest/gtest.h>

#include <unistd.h>

#include "support/workspace.h"

namespace {

// The whole of standard error when the tool is not given exactly two arguments, a hull command
// prefix and a point file. The name in front is taken from argv[0], as
// ProgramNameIsTheLastPathComponent checks.
const std::string kUsageLine =
    "hullpeel: user error (Pattern match failure in do expression at hullpeel:11:8-22)\n";

// 8 corners of a cube, 6 points of an octahedron inside it, the centre.
const std::string kNested =
    "a,0,0,0\nb,10,0,0\nc,0,10,0\nd,10,10,0\ne,0,0,10\nf,10,0,10\ng,0,10,10\nh,10,10,10\n"
    "i,5,2,5\nj,8,5,5\nk,5,8,5\nl,2,5,5\nm,5,5,2\nn,5,5,8\no,5,5,5\n";
// One line per point of kNested: eight corners in layer 0, six octahedron points in layer 1. The
// centre is then alone, and fewer than four leftover points take the next number, 2, without
// another hull run.
const std::string kNestedLayers = "0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1\n1\n1\n1\n2\n";

TEST(Driver, WrongArgumentCountTouchesNothing) {
    // None, one and three arguments. The last list starts with a valid prefix and point file, so
    // only the surplus argument can be the reason for the refusal.
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{}, {"points.csv"}, {"", "points.csv", "x"}}) {
        Workspace ws(kNested);
        // A run that got going would replace and later remove this file, so finding "old"
        // afterwards shows that the arguments are checked before any pass file is touched.
        writeFileBytes(ws.dir / "tmp0.qh", "old");
        ws.before = directorySnapshot(ws.dir.path);
        RunResult r = ws.runArgs(args);
        EXPECT_EQ(r.exitStatus, 1) << args.size() << " arguments";
        EXPECT_EQ(r.err, kUsageLine);
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFileBytes(ws.dir / "tmp0.qh"), "old");
        ws.expectUntouched();
    }
}

TEST(Driver, ProgramNameIsTheLastPathComponent) {
    TempDir dir;
    // The binary stays the same and only argv[0] changes. With no arguments the usage error prints
    // the name: the text after the last slash, so "./x/" gives an empty name and a message that
    // starts with the colon.
    for (auto [arg0, name] : {std::pair{"/some/where/peeler", "peeler"}, {"plain", "plain"},
                              {"./x/", ""}}) {
        RunOptions options;
        options.workingDir = dir.path;
        RunResult r = runProgram({hullpeelBinary()}, options, arg0);
        EXPECT_EQ(r.err, std::string(name) +
                             ": user error (Pattern match failure in do expression at hullpeel:11:8-22)\n");
    }
}

TEST(Driver, PeelsNestedShellsWithRealQhull) {
    Workspace ws(kNested);
    RunResult r = ws.run("");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, kNestedLayers);
    EXPECT_TRUE(ws.passFilesLeft().empty());
    ws.expectUntouched();
}

TEST(Driver, PointFileByAbsoluteOrRelativePath) {
    Workspace ws(kNested);
    // The tool runs inside work while the point file lies one level up, so the relative path has
    // to be resolved against the working directory.
    ASSERT_EQ(::mkdir((ws.dir / "work").c_str(), 0755), 0);
    RunResult r = runHullpeel({"", "../points.csv"}, ws.dir / "work");
    EXPECT_EQ(r.out, kNestedLayers) << r.err;
    r = runHullpeel({"", ws.dir / "points.csv"}, ws.dir / "work");
    EXPECT_EQ(r.out, kNestedLayers) << r.err;
    ws.expectUntouched();
}

// The hull input is a line "3", the number of points, then one line per point: the text after the
// first comma, with each further comma turned into a blank. Nothing is trimmed or parsed, so "p,
// 1, 2, 3" becomes " 1  2  3" and "label", having no comma, becomes an empty line.
TEST(Driver, FirstHullInputBytes) {
    // The fake hull keeps a copy of what it was given and writes nothing, so
    // runs of 4 or more points end in the "no hull vertices" failure; only
    // the copy matters here.
    struct Case { const char* name; std::string csv, qh; } cases[] = {
        {"plain", "a,1,2,3\nb,4,5,6\n", "3\n2\n1 2 3\n4 5 6\n"},
        {"no final line feed", "a,1,2,3\nb,4,5,6", "3\n2\n1 2 3\n4 5 6\n"},
        {"empty file", "", "3\n0\n"},
        {"empty line is a point", "a,1,2,3\n\nb,4,5,6\n", "3\n3\n1 2 3\n\n4 5 6\n"},
        {"blanks stay", "p, 1, 2, 3\n", "3\n1\n 1  2  3\n"},
        {"adjacent commas", "p,1,,3\n", "3\n1\n1  3\n"},
        {"no comma", "label\n", "3\n1\n\n"},
        {"carriage return stays", "a,1,2,3\r\nb,4,5,6\r\n", "3\n2\n1 2 3\r\n4 5 6\r\n"},
        {"header is a point", "name,x,y,z\na,1,2,3\nb,4,5,6\nc,7,8,9\n",
         "3\n4\nx y z\n1 2 3\n4 5 6\n7 8 9\n"},
        {"other field counts", "a,1,2\nb,1,2,3,4\n", "3\n2\n1 2\n1 2 3 4\n"},
        {"bytes pass through", std::string("a,\xff\x80,\x01\n", 7), std::string("3\n1\n\xff\x80 \x01\n", 9)},
    };
    for (const Case& c : cases) {
        Workspace ws(c.csv);
        // The third argument of the hull command is the input file and the fifth the output file.
        // Creating an empty output lets the tool get past opening it.
        writeFakeHull(ws.dir / "fake", "cp \"$3\" seen.qh; : > \"$5\"");
        ws.before = directorySnapshot(ws.dir.path);
        ws.run("fake/");
        EXPECT_EQ(readFileBytes(ws.dir / "seen.qh"), c.qh) << c.name;
        ws.expectUntouched({"seen.qh"});
    }
}

TEST(Driver, MissingPointFileLeavesTheDirectoryAlone) {
    Workspace ws(kNested);
    writeFileBytes(ws.dir / "tmp0.qh", "keep me");
    // The snapshot is taken with the old tmp0.qh in place. The point file must be opened before
    // pass files are cleared or written, or a mistyped name would cost the user that file.
    ws.before = directorySnapshot(ws.dir.path);
    RunResult r = ws.runArgs({"", "missing.csv"});
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel: missing.csv: openFile: does not exist (No such file or directory)\n");
    EXPECT_EQ(readFileBytes(ws.dir / "tmp0.qh"), "keep me");
    // A directory can be named but not read as a point file, and it gets its own message.
    r = ws.runArgs({"", "."});
    EXPECT_EQ(r.err, "hullpeel: .: openFile: inappropriate type (is a directory)\n");
    ws.expectUntouched();
}

TEST(Driver, PointFileThatIsAPassFileIsNeverOverwritten) {
    // The tmp1 names matter only from the second pass on, which kNested reaches, so the point file
    // must be protected beyond the first pass too.
    struct Case { const char* name; std::string pointName, prefix, err; } cases[] = {
        {"tmp0.qh itself", "tmp0.qh", "", "hullpeel: tmp0.qh: openFile: resource busy (file is locked)\n"},
        {"next pass input", "tmp1.qh", "", "hullpeel: tmp1.qh: openFile: resource busy (file is locked)\n"},
        {"first hull output", "tmp0.off", "", "hullpeel: tmp0.off: openFile: resource busy (file is locked)\n"},
        {"later hull output", "tmp1.off", "", "hullpeel: tmp1.off: openFile: resource busy (file is locked)\n"},
    };
    for (const Case& c : cases) {
        Workspace ws(kNested, c.pointName);
        RunResult r = ws.run(c.prefix);
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_EQ(readFileBytes(ws.dir / c.pointName), kNested) << c.name;
    }
}

TEST(Driver, PointFileThroughAHardLinkNamedTmp0) {
    Workspace ws(kNested);
    // Both names now lead to one file, so comparing names would not reveal the clash; writing
    // tmp0.qh would destroy points.csv as well. The message gives the name the run wanted to
    // write.
    ASSERT_EQ(::link((ws.dir / "points.csv").c_str(), (ws.dir / "tmp0.qh").c_str()), 0);
    RunResult r = ws.run("");
    EXPECT_EQ(r.err, "hullpeel: tmp0.qh: openFile: resource busy (file is locked)\n");
    EXPECT_EQ(readFileBytes(ws.dir / "tmp0.qh"), kNested);
    EXPECT_EQ(readFileBytes(ws.dir / "points.csv"), kNested);
}

TEST(Driver, CleanupRemovesOnlyTheRunsPassFiles) {
    Workspace ws(kNested);
    // Near misses of the pass file pattern: a leading zero, extra text at the end, a missing,
    // non-numeric or negative number, and a capital letter. Each file holds its own name, so a
    // changed content would show too.
    const char* others[] = {"tmp01.qh", "tmp0.qh.bak", "tmp.qh", "tmpx.off", "tmp0.offx", "tmp-1.qh", "Tmp0.qh"};
    for (const char* name : others)
        writeFileBytes(ws.dir / name, name);
    ws.before = directorySnapshot(ws.dir.path);
    RunResult r = ws.run("");
    EXPECT_EQ(r.out, kNestedLayers) << r.err;
    // Passes 0 and 1 ran: tmp0.qh to tmp2.qh and tmp0.off, tmp1.off are gone.
    EXPECT_TRUE(ws.passFilesLeft().empty());
    ws.expectUntouched();
}

// No points is a case of fewer than four, so a hull output without vertices is not an error here
// and the status stays 0.
TEST(Driver, EmptyPointFilePrintsNothing) {
    Workspace ws("");
    RunResult r = ws.run("");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, "");
    EXPECT_TRUE(ws.passFilesLeft().empty());
    ws.expectUntouched();
}

TEST(Driver, DuplicatesCountUnderTheFirstIndex) {
    // Real qhull: corner 0 repeated as point 8 and relabelled; the copy
    // prints no line of its own.
    Workspace real(kNested + "dup,0,0,0\n");
    // The copy is the sixteenth input line, yet fifteen lines come out: points are matched by
    // their coordinate text, and the label plays no part.
    RunResult r = real.run("");
    EXPECT_EQ(r.out, kNestedLayers) << r.err;

    // Both copies named as vertices: index 0 is printed twice, layer 0.
    Workspace fake("a,1,1,1\nb,2,2,2\nc,1,1,1\nd,3,3,3\ne,4,4,4\n");
    // The facet line gives a vertex count of 2, then positions 0 and 2. Both have the text "1 1
    // 1", which resolves to index 0 each time, hence the two zeros. The three points left over are
    // too few for another pass and get layer 1.
    writeFakeHull(fake.dir / "fake", fakeHullHeader(1) + "; echo '2 0 2' >> \"$5\"");
    r = fake.run("fake/");
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    // Pass 0 takes points 0 and 2 (one text); b, d, e are left over.
    EXPECT_EQ(r.out, "0\n0\n1\n1\n1\n");
    fake.expectUntouched();
}

}  // namespace
