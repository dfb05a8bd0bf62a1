// A point file read in parallel (pieces cut into parts, each read on a
// thread of its own) gives what the serial reader gives: the same points
// in the same order, the same labels, the same digits for the decimal
// grid, and the same failure line for the first bad line wherever it
// falls. The test seam makes every regular file take the parallel path, in
// pieces of a few bytes, so small files cross pieces and parts at every
// kind of place.
#include <gtest/gtest.h>

#include <cstdlib>

#include "direct_run.h"

namespace {

const std::string bom = "\xEF\xBB\xBF";
const size_t longestLine = size_t{1} << 20;
const std::string sevenDecimals = "z,0.3333334,0.3333333,0.3333334";

// HULLPEEL_DIRECT_TEST_READ_PIECE_BYTES for the runs in its scope.
struct ReadInPieces {
    explicit ReadInPieces(const std::string& bytes) {
        ::setenv("HULLPEEL_DIRECT_TEST_READ_PIECE_BYTES", bytes.c_str(), 1);
    }
    ~ReadInPieces() { ::unsetenv("HULLPEEL_DIRECT_TEST_READ_PIECE_BYTES"); }
};

// `cut`: the line is longer than it is shown.
std::string shapeLine(const std::string& where, const std::string& shown, bool cut = false) {
    return "hullpeel-direct: " + where + ": expected label,x,y,z with three numbers, got \"" + shown + "\"" +
           (cut ? "..." : "") + "\n";
}

// `count` labelled points inside the unit tetrahedron's corners, which come
// first: layers of several points each.
std::string tetraFile(size_t count, const std::string& lineEnd = "\n") {
    std::string text = "a,0,0,0" + lineEnd + "b,1,0,0" + lineEnd + "c,0,1,0" + lineEnd + "d,0,0,1" + lineEnd;
    for (size_t i = 4; i < count; ++i) {
        double t = 0.02 * static_cast<double>(i % 11 + 1), u = 0.01 * static_cast<double>(i % 7 + 1);
        text += "q" + std::to_string(i) + "," + std::to_string(t) + "," + std::to_string(u) + "," +
                std::to_string(0.05 + 0.001 * static_cast<double>(i)) + lineEnd;
    }
    return text;
}

// The file with its line `number` (from 1) replaced.
std::string withLine(const std::string& text, size_t number, const std::string& line) {
    size_t from = 0;
    for (size_t k = 1; k < number; ++k)
        from = text.find('\n', from) + 1;
    size_t to = text.find('\n', from);
    return text.substr(0, from) + line + text.substr(to);
}

struct ReadCase {
    std::string name;
    std::string bytes;  // points.csv
    std::vector<std::string> args;
    int status;
    std::string err;  // expected; the output is held against the serial run's
};

std::vector<ReadCase> readCases() {
    const std::string forty = tetraFile(40);
    std::vector<ReadCase> cases = {
        {"good lines, labels in order", forty, {"--labels", "points.csv"}, 0, ""},
        {"carriage returns", tetraFile(30, "\r\n"), {"--labels", "points.csv"}, 0, ""},
        {"no final line feed", forty.substr(0, forty.size() - 1), {"--labels", "points.csv"}, 0, ""},
        {"a byte-order mark", bom + forty, {"--labels", "points.csv"}, 0, ""},
        {"a header", "name,x,y,z\n" + forty, {"--header", "--labels", "points.csv"}, 0, ""},
        // After a header, line 2 gives the dimension that line 3 misses.
        {"a header, then a 2-d line", "name,x,y,z\np,1,2\n" + forty, {"--header", "points.csv"}, 1,
         "hullpeel-direct: points.csv:3: expected label and 2 numbers, got \"a,0,0,0\"\n"},
        // Line 20's seven decimals keep its point outside the face
        // x + y + z = 1; rounded to six, it would fall inside, on layer 1.
        {"seven decimals on one line", withLine(forty, 20, sevenDecimals), {"--labels", "points.csv"}, 0, ""},
        {"a value that is no finite number", withLine(forty, 23, "p,1,inf,2"), {"points.csv"}, 1,
         "hullpeel-direct: points.csv:23: y is not a finite number, got \"p,1,inf,2\"\n"},
        {"a line too long in the middle", withLine(forty, 17, "p" + std::string(2 * longestLine, 'q') + ",1,2,3"),
         {"points.csv"}, 1, shapeLine("points.csv:17", "p" + std::string(79, 'q'), true)},
        {"two dimensions", "p,0,0\nq,1,0\nr,0,1\ns,0.2,0.2\nt,0.1,0.3\nu,0.3,0.1\n", {"points.csv"}, 0, ""},
        {"four dimensions", "p,0,0,0,0\nq,1,0,0,0\nr,0,1,0,0\ns,0,0,1,0\nt,0,0,0,1\nu,0.1,0.1,0.1,0.1\n",
         {"--engine", "qhull", "points.csv"}, 0, ""},
        {"four dimensions, a short line", "p,0,0,0,0\nq,1,0,0,0\nr,0,1,0,0\ns,0,0,1\n",
         {"--engine", "qhull", "points.csv"}, 1,
         "hullpeel-direct: points.csv:4: expected label and 4 numbers, got \"s,0,0,1\"\n"},
    };
    // The first bad line anywhere: the first, inside, and the last.
    for (size_t line : {2, 5, 13, 27, 39, 40})
        cases.push_back({"a bad line " + std::to_string(line), withLine(forty, line, "bad,1,2"), {"points.csv"}, 1,
                         shapeLine("points.csv:" + std::to_string(line), "bad,1,2")});
    // Two bad lines: the first is named.
    cases.push_back({"two bad lines", withLine(withLine(forty, 31, "late,x,y,z"), 9, "early,1"), {"points.csv"}, 1,
                     shapeLine("points.csv:9", "early,1")});
    return cases;
}

TEST(ParallelRead, EveryCutGivesTheSerialReadersResult) {
    for (const ReadCase& c : readCases()) {
        TempDir dir;
        writeFileBytes(dir / "points.csv", c.bytes);
        std::vector<std::string> serialArgs = {"--threads", "1"};
        serialArgs.insert(serialArgs.end(), c.args.begin(), c.args.end());
        RunResult serial = runDirect(serialArgs, dir.path);
        ASSERT_EQ(serial.exitStatus, c.status) << c.name << ": " << serial.err;
        ASSERT_EQ(serial.err, c.err) << c.name;
        if (c.status == 0) {
            ASSERT_NE(serial.out, "") << c.name;
        }
        // Pieces of one byte (every line through the serial reader), of a
        // line or two, and larger; on every thread and on three.
        for (const char* piece : {"1", "23", "64", "300"}) {
            for (const char* threads : {"", "3"}) {
                ReadInPieces pieces(piece);
                std::vector<std::string> args;
                if (*threads)
                    args = {"--threads", threads};
                args.insert(args.end(), c.args.begin(), c.args.end());
                RunResult parallel = runDirect(args, dir.path);
                std::string where = c.name + ", pieces of " + piece + " bytes, threads " + (*threads ? threads : "all");
                EXPECT_EQ(parallel.exitStatus, serial.exitStatus) << where << ": " << parallel.err;
                EXPECT_EQ(parallel.err, serial.err) << where;
                EXPECT_TRUE(parallel.out == serial.out) << where << ": the output differs";
            }
        }
    }
}

// The decimal grid takes its digits from every part: the seven decimals
// of a line inside a part keep its point on layer 0.
TEST(ParallelRead, TheDigitsOfEveryPartReachTheGrid) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", withLine(tetraFile(40), 20, sevenDecimals));
    for (const char* piece : {"23", "300"}) {
        ReadInPieces pieces(piece);
        RunResult r = runDirect({"--threads", "4", "--labels", "points.csv"}, dir.path);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_NE(r.out.find("\nz,0\n"), std::string::npos) << "pieces of " << piece << ":\n" << r.out;
    }
}

// A depth run reads both files so.
TEST(ParallelRead, TheQueryFileToo) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", tetraFile(40));
    writeFileBytes(dir / "queries.csv", "s,0.1,0.1,0.1\nt,2,2,2\nu,0.01,0.01,0.01\n");
    RunResult serial = runDirect({"--threads", "1", "--labels", "--depth-of", "queries.csv", "points.csv"}, dir.path);
    ASSERT_EQ(serial.exitStatus, 0) << serial.err;
    ReadInPieces pieces("30");
    RunResult parallel = runDirect({"--labels", "--depth-of", "queries.csv", "points.csv"}, dir.path);
    EXPECT_EQ(parallel.exitStatus, 0) << parallel.err;
    EXPECT_EQ(parallel.out, serial.out);
}

}  // namespace
