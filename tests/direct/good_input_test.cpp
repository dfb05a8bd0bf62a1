// Point files hullpeel-direct accepts, its options, and what it writes when
// the output cannot be written.
#include <gtest/gtest.h>

#include <regex>

#include "direct_run.h"

namespace {

// A tetrahedron around one point: the corners are layer 0, the point 1.
const std::string tetra = "a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n";
// The point e is strictly inside, since 1 + 1 + 1 is below the 4 of the slanted face, so it is
// left alone once the corners are peeled.
const std::string tetraLayers = "0\n0\n0\n0\n1\n";

// A 2 x 2 x 3 grid: the corners are layer 0, the middle square layer 1.
std::string grid223() {
    // z varies slowest, so rows 1 to 4 are the bottom, 5 to 8 the middle and 9 to 12 the top; the
    // expected layers rely on this order. The middle points halve the upright edges of the box, so
    // they lie on the first hull without being its corners. Every row has the same label, which
    // must not merge them.
    std::string text;
    for (int z = 0; z < 3; ++z)
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 2; ++x)
                text += "g," + std::to_string(x) + "," + std::to_string(y) + "," +
                        std::to_string(z) + "\n";
    return text;
}

// One accepted input with its arguments and the exact standard output expected; LayersInInputOrder
// also wants status 0 and an empty standard error for each.
struct GoodRun {
    const char* name;
    std::string bytes;  // points.csv, and standard input
    std::vector<std::string> args;
    std::string out;
};

TEST(GoodInput, LayersInInputOrder) {
    std::string crlf;
    for (char c : tetra)
        crlf += c == '\n' ? std::string("\r\n") : std::string(1, c);
    // The expected output has one line per point, in input order, and a header line gives none. In
    // the row without a final line feed, the CR LF text loses only its last byte, so its last line
    // ends in a bare carriage return that must still be accepted. In the byte-for-byte row a
    // carriage return stands before a comma, inside the label, and has to be printed again.
    const GoodRun cases[] = {
        {"plain", tetra, {"points.csv"}, tetraLayers},
        {"labels", tetra, {"--labels", "points.csv"}, "a,0\nb,0\nc,0\nd,0\ne,1\n"},
        {"labels kept byte for byte",
         "\xff\xfe,0,0,0\n,4,0,0\nthe \"c\" point\r,0,4,0\n\t d ,0,0,4\ne\\,1,1,1\n",
         {"--labels", "points.csv"}, "\xff\xfe,0\n,0\nthe \"c\" point\r,0\n\t d ,0\ne\\,1\n"},
        {"header", "name,x,y,z\n" + tetra, {"--header", "points.csv"}, tetraLayers},
        {"header that looks like a point", "e,1,1,1\n" + tetra, {"--header", "points.csv"},
         tetraLayers},
        {"header only", "name,x,y,z\n", {"--header", "points.csv"}, ""},
        {"standard input", tetra, {"-"}, tetraLayers},
        {"CR LF", crlf, {"--labels", "points.csv"}, "a,0\nb,0\nc,0\nd,0\ne,1\n"},
        {"CR LF, no final line feed", crlf.substr(0, crlf.size() - 1), {"points.csv"}, tetraLayers},
        {"no final line feed", tetra.substr(0, tetra.size() - 1), {"points.csv"}, tetraLayers},
        {"empty file", "", {"points.csv"}, ""},
        {"one point", "a,5,5,5\n", {"points.csv"}, "0\n"},
        {"three points", "a,0,0,0\nb,1,0,0\nc,0,1,0\n", {"points.csv"}, "0\n0\n0\n"},
        {"a file named like an option, after --", tetra, {"--", "-points.csv"}, tetraLayers},
        // Line 1's label may be a number where it cannot be taken for x.
        {"numbers as labels in 3-d", "1,0,0,0\n2,4,0,0\n3,0,4,0\n4,0,0,4\n5,1,1,1\n", {"points.csv"}, tetraLayers},
        {"--dim 2 keeps a number as a label", "0.5,0,0\n1,4,0\n2,0,4\n3,1,1\n", {"--dim", "2", "points.csv"},
         "0\n0\n0\n1\n"},
        {"--no-labels: a label-less 3-d file", "0,0,0\n4,0,0\n0,4,0\n0,0,4\n1,1,1\n", {"--no-labels", "points.csv"},
         tetraLayers},
        {"--no-labels: a label-less plane file", "0,0\n2,0\n0,2\n2,2\n1,1\n", {"--no-labels", "-"},
         "0\n0\n0\n0\n1\n"},
        {"--no-labels with --dim", "0, 0, 0\n4,0,0\n0,4,0\n0,0,4\n1,1,1", {"--no-labels", "--dim=3", "points.csv"},
         tetraLayers},
    };
    for (const GoodRun& c : cases) {
        SCOPED_TRACE(c.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", c.bytes);
        // The same bytes under a name that starts with a dash, for the row that passes it after
        // "--".
        writeFileBytes(dir / "-points.csv", c.bytes);
        RunOptions options;
        // Standard input is the same file in every case, so the rows with "-" need no set-up of
        // their own.
        options.stdinPath = dir / "points.csv";
        RunResult r = runDirect(c.args, dir.path, options);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, c.out);
    }
}

// Points are equal by value, not by text: two files whose coordinates are
// written differently but mean the same numbers peel alike, and a point
// repeated in another spelling shares its first copy's layer.
TEST(GoodInput, NumbersAreReadByValue) {
    // Three nested shells: the eight corners of a cube of side 10, six points 3 away from its
    // centre along the axes, and the centre itself, hence layers 0, 1 and 2.
    const std::string plain =
        "a,0,0,0\nb,10,0,0\nc,0,10,0\nd,10,10,0\ne,0,0,10\nf,10,0,10\ng,0,10,10\nh,10,10,10\n"
        "i,5,2,5\nj,8,5,5\nk,5,8,5\nl,2,5,5\nm,5,5,2\nn,5,5,8\no,5,5,5\n";
    // The same fifteen points in the same order, with signed zeros, plus signs, exponents, bare
    // decimal points, and a space or tab around a number: 100e-1 is 10 and .5e1 is 5.
    const std::string spelled =
        "a,-0,0.000,-0e5\nb,1e1,+0,0\nc,0,10.0,0\nd, 10 ,\t10,0\ne,0,0,1E1\nf,10.,0,10\n"
        "g,0,100e-1,10\nh,10,10,10\ni,5,2,5\nj,8,5,5\nk,5,8,5\nl,2,5,5\nm,5,5,2\nn,5,5,8\n"
        "o,5,5,.5e1\n";
    const std::string layers = "0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1\n1\n1\n1\n2\n";
    for (const std::string& text : {plain, spelled, spelled + "o2,5.0,5,5\na2,0,-0.0,0\n"}) {
        TempDir dir;
        writeFileBytes(dir / "points.csv", text);
        RunResult r = runDirect({"points.csv"}, dir.path);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        // Only the third text is longer than spelled, so only it expects two more lines: o2
        // repeats the centre o in layer 2, and a2 repeats the corner a in layer 0. This test by
        // size needs plain to stay no longer than spelled.
        std::string expected = layers + (text.size() > spelled.size() ? "2\n0\n" : "");
        EXPECT_EQ(r.out, expected) << text;
    }
}

TEST(GoodInput, HelpAndVersion) {
    TempDir dir;
    RunResult help = runDirect({"--help"}, dir.path);
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_EQ(help.err, "");
    // rfind from position 0 can only match at the very start, so this checks a prefix; the rest of
    // the usage text is free to change.
    EXPECT_EQ(help.out.rfind("usage: hullpeel-direct [--engine exact|qhull] [--values decimal|binary] [--dim D]", 0), 0u)
        << help.out;
    // The two spaces in front make the match fall on the option's own entry in the help, as the
    // usage line puts a bracket or a single space before an option.
    for (const char* option : {"--engine", "--values", "--dim", "--labels", "--no-labels", "--header", "--query-header", "--threads",
                               "--no-progress"})
        EXPECT_NE(help.out.find(std::string("  ") + option), std::string::npos) << option;
    RunResult version = runDirect({"--version"}, dir.path);
    EXPECT_EQ(version.exitStatus, 0);
    EXPECT_EQ(version.out, "hullpeel-direct 1.0\n");
}

TEST(GoodInput, OneThreadAndTheQhullEngineAgreeWithTheDefault) {
    struct Variant {
        std::string kind;
        size_t size;
        std::vector<std::string> options;
    };
    // Sizes follow largeSetSize, so the first row has 50,000 points in a plain build and 5,000
    // under the sanitizers.
    const Variant variants[] = {
        {"cube", largeSetSize() / 2, {"--threads", "1"}},
        {"gaussian", largeSetSize() / 4, {"--threads=3"}},
        {"ball", largeSetSize() / 4, {"--engine", "qhull"}},
        {"gaussian", largeSetSize() / 10, {"--engine=qhull", "--threads", "2"}},
    };
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.kind + " " + std::to_string(v.size) + " " + v.options.front());
        TempDir dir;
        writeFileBytes(dir / "points.csv", randomPoints(v.kind, v.size, 7));
        RunResult reference = runDirect({"points.csv"}, dir.path);
        ASSERT_EQ(reference.exitStatus, 0) << reference.err;
        // Without this count, two outputs cut short in the same way would pass the comparison
        // below.
        ASSERT_EQ(std::count(reference.out.begin(), reference.out.end(), '\n'),
                  static_cast<long>(v.size));
        std::vector<std::string> args = v.options;
        args.push_back("points.csv");
        RunResult other = runDirect(args, dir.path);
        EXPECT_EQ(other.exitStatus, 0) << other.err;
        // Comparing inside EXPECT_TRUE keeps a failure to one short message instead of printing
        // thousands of layer lines.
        EXPECT_TRUE(other.out == reference.out) << "the layers differ";
    }
}

TEST(GoodInput, QhullEngineRefusesAFlatRemainderWhereExactGoesOn) {
    TempDir dir;
    writeFileBytes(dir / "grid.csv", grid223());
    RunResult exact = runDirect({"grid.csv"}, dir.path);
    EXPECT_EQ(exact.exitStatus, 0) << exact.err;
    EXPECT_EQ(exact.out, "0\n0\n0\n0\n1\n1\n1\n1\n0\n0\n0\n0\n");
    RunResult qhull = runDirect({"--engine", "qhull", "grid.csv"}, dir.path);
    // The refusal comes at layer 1, when layer 0 has already been peeled, yet none of it may reach
    // standard output: a failed run prints no partial result.
    EXPECT_EQ(qhull.exitStatus, 1);
    EXPECT_EQ(qhull.out, "");
    // The middle square is flat: qhull's "initial simplex is flat".
    EXPECT_TRUE(std::regex_match(
        qhull.err, std::regex("hullpeel-direct: qhull refused layer 1 \\(exit code 2\\): QH6154 [^\n]*\n")))
        << qhull.err;
}

TEST(GoodInput, OutputThatCannotBeWrittenIsOneLineAndStatusOne) {
    TempDir dir;
    // Big enough for several writes.
    writeFileBytes(dir / "points.csv", randomPoints("cube", largeSetSize() / 4, 3));
    // Opening /dev/full succeeds and each write to it fails for lack of space, so the error can
    // only show up while the layers are being written.
    RunOptions full;
    full.stdoutPath = "/dev/full";
    RunResult r = runDirect({"--labels", "points.csv"}, dir.path, full);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel-direct: <stdout>: No space left on device\n");

    // Writing to a pipe without a reader raises SIGPIPE, which ends a process by default. The run
    // must outlive it and report the failed write itself, so the signal is checked before the
    // status.
    RunOptions closed;
    closed.stdoutClosedPipe = true;
    r = runDirect({"points.csv"}, dir.path, closed);
    EXPECT_EQ(r.termSignal, 0) << "killed by a signal";
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel-direct: <stdout>: Broken pipe\n");
}

TEST(GoodInput, ProgressOnlyWhenAskedForOnANonTerminal) {
    TempDir dir;
    // This is 25,000 or 2,500, and the total below knows only these two spellings; a change to
    // largeSetSize or to the divisor has to be carried over there.
    size_t size = largeSetSize() / 4;
    writeFileBytes(dir / "points.csv", randomPoints("cube", size, 5));
    RunResult quiet = runDirect({"--threads", "2", "points.csv"}, dir.path);
    EXPECT_EQ(quiet.exitStatus, 0) << quiet.err;
    EXPECT_EQ(quiet.err, "");
    RunResult off = runDirect({"--threads", "2", "--no-progress", "points.csv"}, dir.path);
    EXPECT_EQ(off.err, "");

    RunResult shown = runDirect({"--threads", "2", "--progress", "points.csv"}, dir.path);
    EXPECT_EQ(shown.exitStatus, 0);
    EXPECT_TRUE(shown.out == quiet.out) << "the layers differ with --progress";
    // Every update rewrites the line in place; the last one erases it. The
    // reading comes first, then the library's phases before the layers.
    std::string total = size == 25'000 ? "25,000" : "2,500";
    // The reading update must appear at least once, while the later phases and the layers may be
    // missing, since how many updates are shown depends on the run's speed. Each update starts
    // with a carriage return and ends with the escape sequence that clears the rest of the line,
    // so a shorter text leaves no remains of a longer one. Counts carry thousands commas.
    const std::regex updates("(\rreading, [0-9]+\\.[0-9] s\x1b\\[K)+"
                             "(\r(merging equal points, " + total + " points|triangulating " + total +
                             " points), [0-9]+\\.[0-9] s\x1b\\[K)*"
                             "(\rlayer [0-9]+(,[0-9]{3})*, [0-9]{1,3}(,[0-9]{3})* of " + total +
                             " points left, [0-9]+\\.[0-9] s\x1b\\[K)*\r\x1b\\[K");
    // regex_match has to cover all of standard error, so a stray message, a line feed or a missing
    // final erase fails the test.
    EXPECT_TRUE(std::regex_match(shown.err, updates)) << shown.err;
}

}  // namespace
