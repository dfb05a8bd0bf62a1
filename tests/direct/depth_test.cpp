// hullpeel-direct --depth-of: one depth per query line in query order, the
// two normalizations as shortest decimals, labels from the query file; a
// bad query file fails naming it, and the options of one task alone are
// usage errors.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <charconv>
#include <sstream>

#include "direct_run.h"

namespace {

// The point e has 1 + 1 + 1 = 3, short of the face x + y + z = 4, so it lies strictly inside and
// forms layer 1 alone. Depth 2 over five points is the 0.4 expected for a query at e under
// --normalize n.
const std::string tetra = "a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n";
// examples/nested-cubes.csv: a cube (layer 0), an octahedron (1), its centre (2).
const std::string nested =
    "a,0,0,0\nb,10,0,0\nc,0,10,0\nd,10,10,0\ne,0,0,10\nf,10,0,10\ng,0,10,10\nh,10,10,10\n"
    "i,5,2,5\nj,8,5,5\nk,5,8,5\nl,2,5,5\nm,5,5,2\nn,5,5,8\no,5,5,5\n";
// The centre (depth 3), inside the octahedron (2), an octahedron corner (2),
// inside the cube only (1), on a face of the cube (1), a cube corner (1),
// outside (0).
const std::string nestedQueries = "centre,5,5,5\ninner,5,5,6\ncorner8,5,5,8\nnear,1,1,1\nface,0,5,5\n"
                                  "corner,10,10,10\nout,11,0,0\n";

// A run that must succeed. The expected output is compared as a whole, so its last newline counts,
// and an empty string means that nothing may be printed.
struct DepthRow {
    const char* name;
    std::string data;
    std::string queries;
    std::vector<std::string> options;  // before --depth-of queries.csv data.csv
    std::string out;
};

// The nested set has 15 points in 3 layers, so the centre's depth 3 prints as 3 / 3 = 1 over the
// layers and 3 / 15 = 0.2 over n. A whole result is printed without a decimal point, and the
// normalized row without data expects 0 although there are no layers to divide by.
TEST(Depth, OneLinePerQueryInQueryOrder) {
    const DepthRow rows[] = {
        {"nested cubes", nested, nestedQueries, {}, "3\n2\n2\n1\n1\n1\n0\n"},
        {"the same, queries in another order", nested, "out,11,0,0\nnear,1,1,1\ncentre,5,5,5\n", {}, "0\n1\n3\n"},
        {"with labels", nested, nestedQueries, {"--labels"},
         "centre,3\ninner,2\ncorner8,2\nnear,1\nface,1\ncorner,1\nout,0\n"},
        {"over the layers", nested, nestedQueries, {"--normalize", "layers"},
         "1\n0.6666666666666666\n0.6666666666666666\n0.3333333333333333\n0.3333333333333333\n"
         "0.3333333333333333\n0\n"},
        {"over the data points", nested, nestedQueries, {"--normalize=n"},
         "0.2\n0.13333333333333333\n0.13333333333333333\n0.06666666666666667\n0.06666666666666667\n"
         "0.06666666666666667\n0\n"},
        {"labels and a normalization", tetra, "p,1,1,1\nq,0.5,0.5,0.5\nr,-1,0,0\n",
         {"--labels", "--normalize", "n"}, "p,0.4\nq,0.2\nr,0\n"},
        {"a data point of layer k has depth k + 1", tetra, tetra, {}, "1\n1\n1\n1\n2\n"},
        {"both headers skipped", "x,y,z,w\n" + tetra, "name,x,y,z\nq,1,1,1\n", {"--header", "--query-header"},
         "2\n"},
        // --header is the data file's: the query file's line 1 stays a query.
        {"the data file's header alone", "x,y,z,w\n" + tetra, "q,1,1,1\nr,9,9,9\n", {"--header"}, "2\n0\n"},
        {"the query file's header alone", tetra, "name,x,y,z\nq,1,1,1\n", {"--query-header"}, "2\n"},
        {"labels as bytes, CR LF and a byte-order mark", tetra, "\xEF\xBB\xBFq \"1\",1,1,1\r\n,9,9,9\r\n",
         {"--labels"}, "q \"1\",2\n,0\n"},
        {"no queries", tetra, "", {}, ""},
        {"no data: depth 0", "", "q,1,1,1\nr,0,0,0\n", {}, "0\n0\n"},
        {"no data, normalized", "", "q,1,1,1\n", {"--normalize", "layers"}, "0\n"},
        {"the qhull engine peels, the depths are the same", nested, nestedQueries, {"--engine", "qhull"},
         "3\n2\n2\n1\n1\n1\n0\n"},
        {"one thread", nested, nestedQueries, {"--threads", "1"}, "3\n2\n2\n1\n1\n1\n0\n"},
    };
    // The expectations are shared by all rows, so the trace with the row's name is what tells
    // which one failed. A new directory for each row keeps files of an earlier row from being read
    // by mistake.
    for (const DepthRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        // Both files are written even when their text is empty, so the rows without data or
        // queries run on an empty file and not on a missing one.
        writeFileBytes(dir / "data.csv", row.data);
        writeFileBytes(dir / "queries.csv", row.queries);
        std::vector<std::string> args = row.options;
        // The operand goes last and the row's own options first, so that an option such as
        // --normalize layers keeps its value next to it.
        args.insert(args.end(), {"--depth-of", "queries.csv", "data.csv"});
        RunResult r = runDirect(args, dir.path);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, row.out);
    }
}

// A dash stands for standard input both as the value of --depth-of and as the operand. Both rows
// describe the same data and the same two queries, hence the one expected output: the centre has
// depth 3 and the point outside has 0.
TEST(Depth, EitherFileFromStandardInput) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string stdinBytes;
    };
    const Row rows[] = {
        {"queries", {"--depth-of", "-", "data.csv"}, "c,5,5,5\no,11,0,0\n"},
        {"data", {"--depth-of=queries.csv", "-"}, nested},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "data.csv", nested);
        writeFileBytes(dir / "queries.csv", "c,5,5,5\no,11,0,0\n");
        // Standard input carries what the row's dash stands for: the queries in the first row, the
        // data in the second.
        writeFileBytes(dir / "stdin", row.stdinBytes);
        RunOptions options;
        options.stdinPath = dir / "stdin";
        RunResult r = runDirect(row.args, dir.path, options);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.out, "3\n0\n");
    }
}

// The newline that ends the text adds no empty line, so "0\n1\n" gives two lines and an empty text
// none. The sizes can therefore be compared directly with the number of points.
std::vector<std::string> linesOf(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// Every data point queried against its own set: its layer as the command
// prints it, plus one, row for row; and each normalized depth reads back
// to exactly that depth over n or over the layers.
TEST(Depth, DataPointsAgainstTheirOwnLayers) {
    TempDir dir;
    std::string points = randomPoints("ball", 3000, 23);
    writeFileBytes(dir / "data.csv", points);
    RunResult layers = runDirect({"data.csv"}, dir.path);
    ASSERT_EQ(layers.exitStatus, 0) << layers.err;
    std::vector<std::string> layerLines = linesOf(layers.out);
    ASSERT_EQ(layerLines.size(), 3000u);
    // Beyond the check below, this number is the divisor expected of --normalize layers, so it has
    // to come from the plain peeling run and not from a depth run.
    size_t layerCount = layerCounts(layers.out).size();
    // A shallow set would let wrong depths agree by chance, so the test stops unless the ball has
    // at least six layers.
    ASSERT_GT(layerCount, 5u);

    // The same file serves as queries and as data, so line i of the three outputs belongs to line
    // i of the layers.
    RunResult depths = runDirect({"--depth-of", "data.csv", "data.csv"}, dir.path);
    RunResult overN = runDirect({"--depth-of", "data.csv", "--normalize", "n", "data.csv"}, dir.path);
    RunResult overLayers = runDirect({"--depth-of", "data.csv", "--normalize", "layers", "data.csv"}, dir.path);
    for (const RunResult* r : {&depths, &overN, &overLayers})
        ASSERT_EQ(r->exitStatus, 0) << r->err;
    std::vector<std::string> depthLines = linesOf(depths.out), nLines = linesOf(overN.out),
                             layersLines = linesOf(overLayers.out);
    // The loop indexes these vectors without a bounds check, so a short output must end the test
    // here.
    ASSERT_EQ(depthLines.size(), 3000u);
    ASSERT_EQ(nLines.size(), 3000u);
    ASSERT_EQ(layersLines.size(), 3000u);
    for (size_t i = 0; i < 3000; ++i) {
        SCOPED_TRACE("row " + std::to_string(i));
        unsigned depth = static_cast<unsigned>(std::stoul(depthLines[i]));
        // Layers count from 0 at the outermost hull, while depth 0 means outside. A point on layer
        // 0 therefore has depth 1.
        ASSERT_EQ(depth, std::stoul(layerLines[i]) + 1);
        // The divisor is written as size_t{3000} because both pairs must have the same type for
        // the braced list to compile; a plain 3000 would make the first one a pair with an int.
        for (auto [line, divisor] : {std::pair{nLines[i], size_t{3000}}, std::pair{layersLines[i], layerCount}}) {
            double expected = double(depth) / double(divisor);
            char shortest[32];
            // Without a precision, to_chars writes the shortest decimal that reads back to the
            // same double. It adds no terminating zero, so the string is built from the start of
            // the buffer up to the returned end; 32 bytes are enough for any double in this form.
            std::string text(shortest, std::to_chars(shortest, shortest + sizeof shortest, expected).ptr);
            // The text is compared first, then the value: the first check catches surplus or
            // missing digits, the second confirms that the printed decimal gives back the very
            // quotient.
            ASSERT_EQ(line, text);
            ASSERT_EQ(std::stod(line), expected);
        }
    }
}

// The expected error leaves out the program name in front and the newline at the end, which the
// test adds.
struct BadQueries {
    const char* name;
    std::string queries;
    std::vector<std::string> args;  // --depth-of queries.csv data.csv unless given
    std::string err;
};

TEST(Depth, BadQueryFilesNameTheQueryFile) {
    const BadQueries rows[] = {
        {"a header line", "name,x,y,z\nq,1,1,1\n", {},
         "queries.csv:1: expected label,x,y,z with three numbers, got \"name,x,y,z\" "
         "(use --query-header to skip a header line)"},
        {"two coordinates", "q,1,1,1\nr,1,2\n", {},
         "queries.csv:2: expected label,x,y,z with three numbers, got \"r,1,2\""},
        {"NaN", "q,1,1,1\nr,1,nan,1\n", {}, "queries.csv:2: y is not a finite number, got \"r,1,nan,1\""},
        {"an infinity past a header", "x,y,z,w\nq,1,1,inf\n", {"--query-header", "--depth-of", "queries.csv", "data.csv"},
         "queries.csv:2: z is not a finite number, got \"q,1,1,inf\""},
        {"an empty line", "q,1,1,1\n\nr,1,1,1\n", {},
         "queries.csv:2: expected label,x,y,z with three numbers, got \"\""},
        {"from standard input", "q,1\n", {"--depth-of", "-", "data.csv"},
         "<stdin>:1: expected label and 2 to 8 numbers, got \"q,1\""},
        {"queries of another dimension", "q,1,1\n", {}, "queries.csv:1: the queries have 2 numbers, the points 3"},
        {"a missing query file", "", {"--depth-of", "missing.csv", "data.csv"}, "missing.csv: No such file or directory"},
        {"a directory", "", {"--depth-of", "sub", "data.csv"}, "sub: Is a directory"},
        {"the data file's own failure still names it", "q,1,1,1\n", {"--depth-of", "queries.csv", "bad.csv"},
         "bad.csv:1: y is not a finite number, got \"b,1,nan,1\""},
    };
    for (const BadQueries& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "data.csv", tetra);
        // The row that names this file has valid queries, so its message can come from the data
        // file alone.
        writeFileBytes(dir / "bad.csv", "b,1,nan,1\n");
        writeFileBytes(dir / "queries.csv", row.queries);
        // The row's bytes go to the file and to standard input alike, and its arguments decide
        // which of them is read.
        writeFileBytes(dir / "stdin", row.queries);
        // If the directory could not be made, its row would meet a missing file and a different
        // message, so the test stops at once.
        ASSERT_EQ(::mkdir((dir / "sub").c_str(), 0755), 0);
        RunOptions options;
        options.stdinPath = dir / "stdin";
        std::vector<std::string> args = row.args;
        if (args.empty())
            args = {"--depth-of", "queries.csv", "data.csv"};
        RunResult r = runDirect(args, dir.path, options);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "hullpeel-direct: " + row.err + "\n");
        // Several rows have a good first query before the bad line. Its depth must not appear, so
        // a failed run leaves no partial output.
        EXPECT_EQ(r.out, "");
    }
}

// Usage errors exit with 2 and print the usage after the message, where a bad file exits with 1
// and a single line. The point file is valid in itself, so the arguments are what is refused.
TEST(Depth, OptionsOfOneTaskAloneAreUsageErrors) {
    const std::pair<std::vector<std::string>, std::string> rows[] = {
        {{"--normalize", "n", "p.csv"}, "--normalize needs --depth-of"},
        {{"--ascii", "p.csv"}, "--ascii needs --hulls"},
        {{"--ascii", "--depth-of", "p.csv", "p.csv"}, "--ascii needs --hulls"},
        {{"--depth-of", "p.csv", "--hulls", "m.ply", "p.csv"}, "--depth-of and --hulls exclude each other"},
        {{"--hulls", "m.ply", "--normalize", "layers", "p.csv"}, "--normalize needs --depth-of"},
        {{"--depth-of", "p.csv", "--normalize", "N", "p.csv"}, "--normalize takes n or layers, got \"N\""},
        {{"--depth-of", "p.csv", "--normalize=", "p.csv"}, "--normalize takes n or layers, got \"\""},
        {{"--depth-of", "-", "-"}, "QUERY_FILE and POINT_FILE cannot both be standard input"},
        {{"p.csv", "--depth-of"}, "--depth-of needs a value"},
        {{"--hulls", "-", "p.csv"}, "--hulls takes a file name, got \"-\""},
        {{"--hulls=", "p.csv"}, "--hulls takes a file name, got \"\""},
        {{"--hulls", "m.ply", "--ascii=yes", "p.csv"}, "--ascii takes no value"},
        {{"--depth-of", "p.csv"}, "missing POINT_FILE"},
        {{"--query-header", "p.csv"}, "--query-header needs --depth-of"},
        {{"--hulls", "m.ply", "--query-header", "p.csv"}, "--query-header needs --depth-of"},
    };
    for (const auto& [args, what] : rows) {
        // The arguments name the row. The brackets make an empty or unusual value visible, as in
        // [--normalize=] [p.csv].
        std::string shown;
        for (const std::string& arg : args)
            shown += " [" + arg + "]";
        SCOPED_TRACE("arguments:" + shown);
        TempDir dir;
        writeFileBytes(dir / "p.csv", "a,0,0,0\n");
        RunResult r = runDirect(args, dir.path);
        EXPECT_EQ(r.exitStatus, 2);
        EXPECT_EQ(r.err, "hullpeel-direct: " + what + "\n" + directUsage());
        EXPECT_EQ(r.out, "");
        // Some rows name m.ply for the hulls; a refused command must not have created it.
        EXPECT_FALSE(fileExists(dir / "m.ply"));
    }
}

}  // namespace
