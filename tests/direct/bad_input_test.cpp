// Point files and command lines hullpeel-direct refuses: the exact line(s)
// on standard error, the status, and nothing on standard output.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "direct_run.h"

namespace {

// Appended after the reason line with nothing behind it, so any closing line feed has to be in
// this string already.
const std::string usage = directUsage();

// One refused input: what the file holds, how the command is called and what it must answer. The
// loop in the test below turns a row into a run.
struct BadFile {
    const char* name;
    std::string bytes;              // written to points.csv
    // Given arguments replace the default whole, so a row that adds an option has to name the file
    // again.
    std::vector<std::string> args;  // points.csv unless given
    // Without the program's name in front and the line feed behind; the loop adds both.
    std::string err;
};

TEST(BadInput, PointFilesNameTheLineAndShowIt) {
    // 100 bytes against the 80 that a message shows, so the cut falls inside the label and the bad
    // field at the line's end is not displayed.
    const std::string longLabel(100, 'q');
    const BadFile cases[] = {
        {"header line without --header", "name,x,y,z\na,1,2,3\n", {},
         "points.csv:1: expected label,x,y,z with three numbers, got \"name,x,y,z\" "
         "(use --header to skip a header line)"},
        {"second header line with --header", "name,x,y,z\nname,x,y,z\n", {"--header", "points.csv"},
         "points.csv:2: expected label,x,y,z with three numbers, got \"name,x,y,z\""},
        {"two coordinates", "a,0,0,0\nb,1,2\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1,2\""},
        {"four coordinates", "a,0,0,0\nb,1,2,3,4\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1,2,3,4\""},
        {"empty field", "a,0,0,0\nb,1,,3\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1,,3\""},
        {"blank field", "a,0,0,0\nb,1, \t,3\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1, \\x09,3\""},
        {"nan", "a,0,0,0\nb,nan,1,1\n", {}, "points.csv:2: x is not a finite number, got \"b,nan,1,1\""},
        {"inf", "a,0,0,0\nb,1,-inf,1\n", {}, "points.csv:2: y is not a finite number, got \"b,1,-inf,1\""},
        {"overflow", "a,0,0,0\nb,1,1, 1e999\n", {},
         "points.csv:2: z is not a finite number, got \"b,1,1, 1e999\""},
        {"a word after an infinity", "a,0,0,0\nb,inf,1,one\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,inf,1,one\""},
        {"non-UTF-8 bytes in a number", "a,0,0,0\nb,1,\xff\xfe,1\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1,\\xff\\xfe,1\""},
        {"empty line in the middle", "a,0,0,0\n\nb,1,1,1\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"\""},
        {"two line feeds at the end", "a,0,0,0\n\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"\""},
        {"carriage return inside a line", "a,0,0,0\nb,1,1\r,1\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1,1\\x0d,1\""},
        {"quote and backslash shown escaped", "a,0,0,0\n\"b\\\",1,1,x\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"\\x22b\\x5c\\x22,1,1,x\""},
        {"long line cut", "a,0,0,0\n" + longLabel + ",1,1,x\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"" + std::string(80, 'q') +
             "\"..."},
        {"hexadecimal", "a,0,0,0\nb,0x10,1,1\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,0x10,1,1\""},
        {"two signs", "a,0,0,0\nb,+-1,1,1\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,+-1,1,1\""},
        {"exponent without digits", "a,0,0,0\nb,1e,1,1\n", {},
         "points.csv:2: expected label,x,y,z with three numbers, got \"b,1e,1,1\""},
        {"standard input", "x,y\n", {"-"},
         "<stdin>:1: expected label and 2 to 8 numbers, got \"x,y\" "
         "(use --header to skip a header line)"},
        {"a coordinate qhull's arithmetic overflows", "a,0,0,0\nb,1,0,0\nc,0,-2e150,0\nd,0,0,1\n",
         {"--engine", "qhull", "points.csv"},
         "points.csv:3: a coordinate beyond 1e+100 in magnitude overflows --engine qhull (the exact engine takes it)"},
        {"the same, counted past a header", "x,y,z,w\na,0,0,0\nb,1,0,0\nc,0,-2e150,0\nd,0,0,1\n",
         {"--engine=qhull", "--header", "points.csv"},
         "points.csv:4: a coordinate beyond 1e+100 in magnitude overflows --engine qhull (the exact engine takes it)"},
        // A label-less file of 3-d points (numpy.savetxt's) would read as
        // 2-d points labelled by their x: it is refused, both readings named.
        {"a number as line 1's label of a 2-d reading", "0.5,0.2,0.9\n1,2,3\n", {},
         "points.csv:1: \"0.5,0.2,0.9\" reads as a label and 2 numbers, but its label is a number: use --dim 2 to "
         "keep the first column as labels, or --no-labels to read every field as a coordinate"},
        {"the same past a header", "x,y,z\n-3,0,1\n", {"--header", "points.csv"},
         "points.csv:2: \"-3,0,1\" reads as a label and 2 numbers, but its label is a number: use --dim 2 to "
         "keep the first column as labels, or --no-labels to read every field as a coordinate"},
        {"--no-labels: a line of another field count", "0,0,0\n1,1\n", {"--no-labels", "points.csv"},
         "points.csv:2: expected x,y,z, three numbers, got \"1,1\""},
        {"--no-labels: one field", "0\n", {"--no-labels", "points.csv"},
         "points.csv:1: expected 2 to 8 numbers, got \"0\""},
        {"--no-labels: a word is no coordinate", "a,0,0\n", {"--no-labels", "points.csv"},
         "points.csv:1: expected x,y,z, three numbers, got \"a,0,0\""},
        {"--no-labels: a line of four in the plane", "0,0\n1,1,1,1\n", {"--no-labels", "points.csv"},
         "points.csv:2: expected 2 numbers, got \"1,1,1,1\""},
        {"a directory", "", {"sub"}, "sub: Is a directory"},
        {"a missing file", "", {"missing.csv"}, "missing.csv: No such file or directory"},
        {"a file on the way", "", {"points.csv/x"}, "points.csv/x: Not a directory"},
    };
    for (const BadFile& c : cases) {
        SCOPED_TRACE(c.name);
        // A new directory per row, because the mkdir below fails on a name that already exists.
        TempDir dir;
        // Written even for rows that name another path: "points.csv/x" gives "Not a directory"
        // only because points.csv is a regular file.
        writeFileBytes(dir / "points.csv", c.bytes);
        // An assertion, since without `sub` the directory row would fail with a misleading "No
        // such file or directory".
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
        RunOptions options;
        // Lets the "-" row read the same bytes through standard input, where the message has to
        // say <stdin> instead of the file's name.
        options.stdinPath = dir / "points.csv";
        // The vector type is spelled out because a bare braced list cannot be a branch of ?:.
        RunResult r = runDirect(c.args.empty() ? std::vector<std::string>{"points.csv"} : c.args,
                                dir.path, options);
        // 1 stands for refused input; the command line errors further down exit with 2.
        EXPECT_EQ(r.exitStatus, 1);
        // The whole of standard error is compared, so a second message or a usage line after the
        // first would fail the row.
        EXPECT_EQ(r.err, "hullpeel-direct: " + c.err + "\n");
        // Must hold even where good lines come before the bad one: no partial result is printed.
        EXPECT_EQ(r.out, "");
    }
}

// As root every permission check passes, so the command then runs as uid
// 65534 through setpriv (util-linux), when that user can reach it.
TEST(BadInput, UnreadableFile) {
    TempDir dir;
    // Mode 0000 shuts out the owner too, so an ordinary user running the test cannot open the file
    // either.
    writeFileBytes(dir / "points.csv", "a,0,0,0\n", 0000);
    // Stays empty for an ordinary user, who runs the command directly; for root it receives the
    // setpriv prefix.
    std::vector<std::string> argv;
    if (::geteuid() == 0) {
        std::string setpriv = findOnPath("setpriv");
        if (setpriv.empty())
            GTEST_SKIP() << "running as root and setpriv is not installed";
        // Changing the uid alone would leave root's groups in place, and setpriv wants to be told
        // what to do with the supplementary groups when the gid changes.
        argv = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
        // The other user must be able to enter the directory, or the run would fail there before
        // it reaches the unreadable file.
        ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
        std::vector<std::string> probe = argv;
        // With sh -c the operands after the script become $0 and $1, here the binary and the
        // directory. This tries both as the other user, so a closed parent directory leads to a
        // skip and not to a failed comparison.
        probe.insert(probe.end(), {"/bin/sh", "-c", "test -x \"$0\" && cd \"$1\"", directBinary(),
                                   dir.path});
        if (runProgram(probe).exitStatus != 0)
            GTEST_SKIP() << "uid 65534 cannot run " << directBinary() << " in " << dir.path;
    }
    // Shared by both ways: two arguments for an ordinary user, six behind setpriv.
    argv.insert(argv.end(), {directBinary(), "points.csv"});
    RunOptions options;
    // Running inside the directory lets the file be named without a path, so the expected message
    // is the same wherever the directory lies.
    options.workingDir = dir.path;
    RunResult r = runProgram(argv, options);
    // setpriv replaces itself with the command, so status and output are the command's own for
    // root as well.
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel-direct: points.csv: Permission denied\n");
    EXPECT_EQ(r.out, "");
}

// `what` is only the reason; the program's name and the usage text are added when it is compared.
struct BadCommandLine {
    std::vector<std::string> args;
    std::string what;
};

// These errors are about the arguments alone. "a.csv" does not exist in the directory, yet the
// complaint is about the extra operand, so the arguments are judged before a file is opened.
TEST(BadInput, UsageErrorsGiveTheReasonAndTheUsageLine) {
    // "--engine=" passes an empty value and is told it got "", whereas "--engine" in last place
    // has no value at all. After --threads, "-1" is taken as the value and not as an option, and a
    // number has to fill its whole argument, which rules out "4x" and "1e3".
    const BadCommandLine cases[] = {
        {{}, "missing POINT_FILE"},
        {{"--labels"}, "missing POINT_FILE"},
        {{"a.csv", "b.csv"}, "extra operand \"b.csv\""},
        {{"--frobnicate", "p.csv"}, "unknown option \"--frobnicate\""},
        {{"-x", "p.csv"}, "unknown option \"-x\""},
        {{"--engine", "fast", "p.csv"}, "--engine takes exact or qhull, got \"fast\""},
        {{"--engine=", "p.csv"}, "--engine takes exact or qhull, got \"\""},
        {{"p.csv", "--engine"}, "--engine needs a value"},
        {{"--threads", "0", "p.csv"}, "--threads takes a whole number from 1 up, got \"0\""},
        {{"--threads", "-1", "p.csv"}, "--threads takes a whole number from 1 up, got \"-1\""},
        {{"--threads", "abc", "p.csv"}, "--threads takes a whole number from 1 up, got \"abc\""},
        {{"--threads", "1e3", "p.csv"}, "--threads takes a whole number from 1 up, got \"1e3\""},
        {{"--threads=4x", "p.csv"}, "--threads takes a whole number from 1 up, got \"4x\""},
        {{"--labels=yes", "p.csv"}, "--labels takes no value"},
        {{"--progress", "--no-progress", "p.csv"}, "--progress and --no-progress exclude each other"},
        {{"--values", "exact", "p.csv"}, "--values takes decimal or binary, got \"exact\""},
        {{"--values=", "p.csv"}, "--values takes decimal or binary, got \"\""},
        {{"p.csv", "--values"}, "--values needs a value"},
        {{"--no-labels=1", "p.csv"}, "--no-labels takes no value"},
        {{"--labels", "--no-labels", "p.csv"}, "--labels and --no-labels exclude each other"},
        {{"--query-header", "p.csv"}, "--query-header needs --depth-of"},
    };
    for (const BadCommandLine& c : cases) {
        // Rows have no name, so the arguments serve as one. Brackets keep an empty argument
        // visible and show where one ends: [--threads] [0] [p.csv].
        std::string shown;
        for (const std::string& arg : c.args)
            shown += " [" + arg + "]";
        SCOPED_TRACE("arguments:" + shown);
        TempDir dir;
        // A well-formed file under the name most rows use, so that a refusal comes from the
        // arguments and not from a missing or bad file.
        writeFileBytes(dir / "p.csv", "a,0,0,0\n");
        RunResult r = runDirect(c.args, dir.path);
        EXPECT_EQ(r.exitStatus, 2);
        // The reason comes first and the usage text follows at once, with nothing before, between
        // or after them.
        EXPECT_EQ(r.err, "hullpeel-direct: " + c.what + "\n" + usage);
        EXPECT_EQ(r.out, "");
    }
}

}  // namespace
