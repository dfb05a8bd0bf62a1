// How hullpeel-direct reads a point file: the longest line, the UTF-8
// byte-order mark, and when a failure on line 1 suggests --header.
#include <gtest/gtest.h>

#include "direct_run.h"

namespace {

const std::string tetra = "a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n";
// One line for each point, in input order: a to d are the corners, layer 0, and e lies strictly
// inside, as 1+1+1 is less than 4, so it is layer 1.
const std::string tetraLayers = "0\n0\n0\n0\n1\n";
const std::string bom = "\xEF\xBB\xBF";
const std::string hint = " (use --header to skip a header line)";
// 1,048,576 bytes, the line feed not counted: a line of exactly this length is read, and one byte
// more is refused.
const size_t longestLine = size_t{1} << 20;

// The message without its end, so that each row can add what it expects there: the hint, "..." for
// a line cut short, or just the line feed.
std::string shapeLine(const std::string& where, const std::string& shown) {
    return "hullpeel-direct: " + where + ": expected label,x,y,z with three numbers, got \"" + shown + "\"";
}

// Line 1 when it gives no dimension from 2 to 8.
std::string rangeLine(const std::string& where, const std::string& shown) {
    return "hullpeel-direct: " + where + ": expected label and 2 to 8 numbers, got \"" + shown + "\"";
}

// One run of the command. The bytes are offered both ways, so args alone decides whether a row
// reads the file or, with "-", standard input.
struct ReadRow {
    const char* name;
    std::string bytes;  // points.csv, and standard input
    std::vector<std::string> args;
    int status;
    std::string out;
    std::string err;
};

TEST(InputRules, LongLinesByteOrderMarksAndTheHeaderHint) {
    // A label that fills the longest line exactly, and one byte more.
    std::string fullLabel(longestLine - std::string(",1,2,3").size(), 'q');
    const ReadRow rows[] = {
        {"a line of the longest length", fullLabel + ",1,2,3\n", {"points.csv"}, 0, "0\n", ""},
        {"the longest line with a carriage return", fullLabel.substr(1) + ",1,2,3\r\n", {"points.csv"}, 0,
         "0\n", ""},
        {"a line one byte longer", "a,0,0,0\n" + fullLabel + "q,1,2,3\n", {"points.csv"}, 1, "",
         shapeLine("points.csv:2", std::string(80, 'q')) + "...\n"},
        {"a longer line without a line feed", tetra + std::string(3 * longestLine, 'w'), {"points.csv"}, 1,
         "", shapeLine("points.csv:6", std::string(80, 'w')) + "...\n"},
        {"a longer line on standard input", std::string(2 * longestLine, '7'), {"-"}, 1, "",
         rangeLine("<stdin>:1", std::string(80, '7')) + "...\n"},
        {"a longer line of words on line 1 gets no hint", std::string(longestLine, 'x') + ",y,z\n",
         {"points.csv"}, 1, "", rangeLine("points.csv:1", std::string(80, 'x')) + "...\n"},
        {"byte-order mark", bom + tetra, {"points.csv"}, 0, tetraLayers, ""},
        {"byte-order mark, labels without it", bom + tetra, {"--labels", "points.csv"}, 0,
         "a,0\nb,0\nc,0\nd,0\ne,1\n", ""},
        {"byte-order mark on standard input", bom + tetra, {"-"}, 0, tetraLayers, ""},
        {"byte-order mark before a header", bom + "name,x,y,z\n" + tetra, {"--header", "points.csv"}, 0,
         tetraLayers, ""},
        {"byte-order mark only", bom, {"points.csv"}, 0, "", ""},
        {"byte-order mark and a line feed", bom + "\n", {"points.csv"}, 1, "",
         rangeLine("points.csv:1", "") + "\n"},
        {"half a byte-order mark is part of the label", "\xEF\xBB" + tetra, {"--labels", "points.csv"}, 0,
         "\xEF\xBB" "a,0\nb,0\nc,0\nd,0\ne,1\n", ""},
        {"a byte-order mark on line 2 is part of the label", "a,0,0,0\n" + bom + "b,1,1,1\n",
         {"--labels", "points.csv"}, 0, "a,0\n" + bom + "b,0\n", ""},
        {"byte-order mark, then a header without --header", bom + "name,x,y,z\n" + tetra, {"points.csv"},
         1, "", shapeLine("points.csv:1", "name,x,y,z") + hint + "\n"},
        {"hint: words", "id,X,Y,Z\n" + tetra, {"points.csv"}, 1, "",
         shapeLine("points.csv:1", "id,X,Y,Z") + hint + "\n"},
        {"hint: quoted words", "\"id\",\"x\",\"y\",\"z\"\n" + tetra, {"points.csv"}, 1, "",
         shapeLine("points.csv:1", "\\x22id\\x22,\\x22x\\x22,\\x22y\\x22,\\x22z\\x22") + hint + "\n"},
        {"hint: one word among numbers", "a,1,2,z\n", {"points.csv"}, 1, "",
         shapeLine("points.csv:1", "a,1,2,z") + hint + "\n"},
        {"hint: a word after blanks, too few fields", "label, x\n", {"points.csv"}, 1, "",
         rangeLine("points.csv:1", "label, x") + hint + "\n"},
        {"no hint: a trailing comma, a 4-d line", "a,1,2,3,\n", {"--engine", "qhull", "points.csv"}, 1, "",
         "hullpeel-direct: points.csv:1: expected label and 4 numbers, got \"a,1,2,3,\"\n"},
        {"no hint: a trailing comma, as 3-d", "a,1,2,3,\n", {"--dim", "3", "points.csv"}, 1, "",
         shapeLine("points.csv:1", "a,1,2,3,") + "\n"},
        {"no hint: an empty field", "a,1,,3\n", {"points.csv"}, 1, "", shapeLine("points.csv:1", "a,1,,3") + "\n"},
        {"no hint: hexadecimal", "a,0x1p3,1,1\n", {"points.csv"}, 1, "",
         shapeLine("points.csv:1", "a,0x1p3,1,1") + "\n"},
        {"no hint: a number with a bad exponent", "a,1e,1,1\n", {"points.csv"}, 1, "",
         shapeLine("points.csv:1", "a,1e,1,1") + "\n"},
        {"no hint: nan is a number", "a,nan\n", {"points.csv"}, 1, "", rangeLine("points.csv:1", "a,nan") + "\n"},
        {"no hint: letters only in the label", "name\n", {"points.csv"}, 1, "", rangeLine("points.csv:1", "name") + "\n"},
        {"no hint: another separator", "name;x;y;z\n", {"points.csv"}, 1, "",
         rangeLine("points.csv:1", "name;x;y;z") + "\n"},
        {"no hint on line 2", "a,0,0,0\nname,x,y,z\n", {"points.csv"}, 1, "",
         shapeLine("points.csv:2", "name,x,y,z") + "\n"},
        {"no hint with --header", "name,x,y,z\nid,x,y,z\n", {"--header", "points.csv"}, 1, "",
         shapeLine("points.csv:2", "id,x,y,z") + "\n"},
    };
    for (const ReadRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", row.bytes);
        RunOptions options;
        options.stdinPath = dir / "points.csv";
        RunResult r = runDirect(row.args, dir.path, options);
        EXPECT_EQ(r.termSignal, 0);
        EXPECT_EQ(r.exitStatus, row.status);
        EXPECT_EQ(r.err, row.err);
        // Compared as a bool so that a mismatch prints 200 bytes at most, not both outputs in
        // full.
        EXPECT_TRUE(r.out == row.out) << r.out.substr(0, 200);
    }
}

// A file with no line feed at all fails once the longest line is past,
// without reading the rest: /dev/zero never ends.
TEST(InputRules, AnEndlessLineFailsEarly) {
    TempDir dir;
    RunOptions options;
    // Ends a run that would go on reading, so that the test fails instead of hanging.
    options.timeoutSeconds = 30;
    RunResult r = runDirect({"/dev/zero"}, dir.path, options);
    EXPECT_FALSE(r.timedOut);
    EXPECT_EQ(r.termSignal, 0);
    EXPECT_EQ(r.exitStatus, 1);
    // A zero byte is shown as the four characters \x00, so the 80 bytes take 320 characters: the
    // cut counts bytes of input, not of the message.
    std::string zeros;
    for (int i = 0; i < 80; ++i)
        zeros += "\\x00";
    EXPECT_EQ(r.err, rangeLine("/dev/zero:1", zeros) + "...\n");
    EXPECT_EQ(r.out, "");
}

// Lines split across the reads of a pipe, a chunk at a time: the points
// arrive as a file gives them.
TEST(InputRules, LinesAcrossReadsOfAPipe) {
    std::string points = randomPoints("cube", largeSetSize() / 10, 11);
    TempDir dir;
    writeFileBytes(dir / "points.csv", bom + points);
    RunResult fromFile = runDirect({"--labels", "points.csv"}, dir.path);
    ASSERT_EQ(fromFile.exitStatus, 0) << fromFile.err;
    // dd writes the file in 7-byte blocks, so no read of the pipe ends on
    // a line feed by design.
    RunOptions options;
    options.workingDir = dir.path;
    // The shell puts the word after the script into $0, so the command's path needs no quoting
    // inside it. A pipeline ends with the status of its last command, which makes exitStatus the
    // command's own and not dd's.
    RunResult fromPipe = runProgram(
        {"/bin/sh", "-c", "dd if=points.csv bs=7 status=none | \"$0\" --labels -", directBinary()}, options);
    EXPECT_EQ(fromPipe.exitStatus, 0) << fromPipe.err;
    EXPECT_EQ(fromPipe.err, "");
    EXPECT_TRUE(fromPipe.out == fromFile.out) << "the layers differ when read from a pipe";
    // Checked for the file alone, as the pipe's output was just compared with it.
    EXPECT_EQ(fromFile.out.rfind("p0,", 0), 0u) << "the byte-order mark in the first label";
}

}  // namespace
