// hullpeel-direct on points of 2 to 8 dimensions: how the dimension is
// taken (line 1, or --dim), the lines and options it refuses, and that the
// layers it prints are the library's for the very doubles of the file.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <random>

#include "direct_run.h"
#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"

namespace {

// Rows that expect status 2 append this text to their message, since a usage error prints the
// usage in full.
const std::string usage = directUsage();
// The corners a to d form layer 0, and e and f lie strictly inside. Two points are their own hull,
// so both are on layer 1.
const std::string square = "a,0,0\nb,4,0\nc,0,4\nd,4,4\ne,1,1\nf,3,2\n";
// The corners of a 5-d simplex and one point inside it.
const std::string simplex5 =
    "o,0,0,0,0,0\nx1,1,0,0,0,0\nx2,0,1,0,0,0\nx3,0,0,1,0,0\nx4,0,0,0,1,0\nx5,0,0,0,0,1\nin,0.1,0.1,0.1,0.1,0.1\n";
// The 3-d file for rows where 2-d input or a 2-d output format meets 3-d points, used as data and
// as queries.
const std::string tetra = "a,0,0,0\nb,4,0,0\nc,0,4,0\nd,0,0,4\ne,1,1,1\n";

// The whole error output of a run that fails with status 1: one line and no usage text. The rows
// with status 2 spell out the prefix themselves and add the usage.
std::string failure(const std::string& text) { return "hullpeel-direct: " + text + "\n"; }

// A run that must fail. Unlike the bad query rows of the depth tests, the error here is the
// complete text, with prefix and newline.
struct DimensionRow {
    const char* name;
    std::string bytes;              // points.csv (and standard input)
    std::vector<std::string> args;  // points.csv is the last unless "-"
    // 1 when the contents of a file are refused, 2 when the arguments are wrong by themselves.
    int status;
    std::string err;
};

TEST(Dimensions, LinesAndOptionsThatFail) {
    // Three dimensions have a wording of their own, with x, y and z named; the others say "label
    // and N numbers".
    const std::string three = "expected label,x,y,z with three numbers, got ";
    const DimensionRow rows[] = {
        {"a 2-d file with a 3-d line", "a,0,0\nb,1,0\nc,1,2,3\n", {}, 1,
         failure("points.csv:3: expected label and 2 numbers, got \"c,1,2,3\"")},
        {"a 5-d file with a 4-d line", simplex5 + "q,1,1,1,1\n", {"--engine", "qhull"}, 1,
         failure("points.csv:8: expected label and 5 numbers, got \"q,1,1,1,1\"")},
        {"a 5-d file with a 6-d line", "q,1,1,1,1,1\n" + simplex5 + "r,1,1,1,1,1,1\n", {"--engine", "qhull"}, 1,
         failure("points.csv:9: expected label and 5 numbers, got \"r,1,1,1,1,1,1\"")},
        {"a 3-d file with a 2-d line keeps its text", tetra + "f,1,1\n", {}, 1,
         failure("points.csv:6: " + three + "\"f,1,1\"")},
        {"an empty field in a 2-d file", "a,0,0\nb,,1\n", {}, 1,
         failure("points.csv:2: expected label and 2 numbers, got \"b,,1\"")},
        {"a 2-d header hints at --header", "name,x,y\n" + square, {}, 1,
         failure("points.csv:1: expected label and 2 numbers, got \"name,x,y\" (use --header to skip a header line)")},
        {"one number on line 1", "a,1\nb,2\n", {}, 1,
         failure("points.csv:1: expected label and 2 to 8 numbers, got \"a,1\"")},
        {"nine numbers on line 1", "a,1,2,3,4,5,6,7,8,9\n", {"--engine", "qhull"}, 1,
         failure("points.csv:1: expected label and 2 to 8 numbers, got \"a,1,2,3,4,5,6,7,8,9\"")},
        {"nine numbers on standard input", "a,1,2,3,4,5,6,7,8,9\n", {"-"}, 1,
         failure("<stdin>:1: expected label and 2 to 8 numbers, got \"a,1,2,3,4,5,6,7,8,9\"")},
        {"nine numbers after a header line", "h\na,1,2,3,4,5,6,7,8,9\n", {"--header"}, 1,
         failure("points.csv:2: expected label and 2 to 8 numbers, got \"a,1,2,3,4,5,6,7,8,9\"")},
        {"a not finite y in 2-d", "a,0,0\nb,1,inf\n", {}, 1,
         failure("points.csv:2: y is not a finite number, got \"b,1,inf\"")},
        {"a not finite coordinate in 5-d", simplex5 + "q,1,1,1,nan,1\n", {"--engine", "qhull"}, 1,
         failure("points.csv:8: coordinate 4 is not a finite number, got \"q,1,1,1,nan,1\"")},
        {"--dim 2 on a 3-d file", tetra, {"--dim", "2"}, 1,
         failure("points.csv:1: expected label and 2 numbers, got \"a,0,0,0\"")},
        {"--dim 3 on a 2-d file", square, {"--dim=3"}, 1, failure("points.csv:1: " + three + "\"a,0,0\"")},
        {"--dim 5 on a 2-d file", square, {"--dim", "5", "--engine", "qhull"}, 1,
         failure("points.csv:1: expected label and 5 numbers, got \"a,0,0\"")},
        {"--dim 8 with a line of nine", "a,1,2,3,4,5,6,7,8,9\n", {"--engine=qhull", "--dim", "8"}, 1,
         failure("points.csv:1: expected label and 8 numbers, got \"a,1,2,3,4,5,6,7,8,9\"")},
        {"--dim 2 with one number on line 1", "a,1\n", {"--dim", "2"}, 1,
         failure("points.csv:1: expected label and 2 numbers, got \"a,1\"")},
        {"--dim 9", square, {"--dim", "9"}, 2, "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"9\"\n" + usage},
        {"--dim 1", square, {"--dim", "1"}, 2, "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"1\"\n" + usage},
        {"--dim 0", square, {"--dim=0"}, 2, "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"0\"\n" + usage},
        {"--dim two", square, {"--dim", "two"}, 2,
         "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"two\"\n" + usage},
        {"--dim with leading zeros, on a 3-d file", tetra, {"--dim", "002"}, 1,
         failure("points.csv:1: expected label and 2 numbers, got \"a,0,0,0\"")},
        {"--dim beyond 64 bits", square, {"--dim", "100000000000000000002"}, 2,
         "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"100000000000000000002\"\n" + usage},
        {"--dim 3 and a sign", square, {"--dim=+3"}, 2,
         "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"+3\"\n" + usage},
        {"--dim empty", square, {"--dim="}, 2, "hullpeel-direct: --dim takes a whole number from 2 to 8, got \"\"\n" + usage},
        {"--dim without a value", square, {"points.csv", "--dim"}, 2, "hullpeel-direct: --dim needs a value\n" + usage},
        {"the exact engine on an 8-d file with a bad line 2", "a,1,2,3,4,5,6,7,8\nb,x\n", {}, 1,
         failure("points.csv:2: expected label and 8 numbers, got \"b,x\"")},
        {"the exact engine on a 4-d line 1 that is no point", "a,1,2,3,\n", {}, 1,
         failure("points.csv:1: expected label and 4 numbers, got \"a,1,2,3,\"")},
        {"--hulls with --dim 5", simplex5, {"--engine", "qhull", "--dim", "5", "--hulls", "m.ply"}, 2,
         "hullpeel-direct: --hulls takes 2-d and 3-d points only, got --dim 5\n" + usage},
        {"--hulls on a 5-d file under qhull", simplex5, {"--engine", "qhull", "--hulls", "m.ply"}, 1,
         failure("points.csv:1: --hulls takes 2-d and 3-d points only, got 5 numbers")},
        {"--hulls GeoJSON with --dim 3", tetra, {"--dim", "3", "--hulls", "m.geojson"}, 2,
         "hullpeel-direct: m.geojson: a GeoJSON file holds 2-d layers, got 3-d points; name a .ply or .off file for "
         "them\n" + usage},
        {"--hulls GeoJSON on a 3-d file", tetra, {"--hulls", "m.GeoJSON"}, 1,
         failure("m.GeoJSON: a GeoJSON file holds 2-d layers, got 3-d points; name a .ply or .off file for them")},
        {"--depth-of with 2-d data and 3-d queries", square, {"--depth-of", "tetra.csv"}, 1,
         failure("tetra.csv:1: the queries have 3 numbers, the points 2")},
        {"--depth-of with 3-d data and 2-d queries", tetra, {"--depth-of", "square.csv"}, 1,
         failure("square.csv:1: the queries have 2 numbers, the points 3")},
    };
    // The two extra files serve the rows that pass them to --depth-of, where data and queries
    // differ in dimension.
    for (const DimensionRow& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", row.bytes);
        writeFileBytes(dir / "tetra.csv", tetra);
        writeFileBytes(dir / "square.csv", square);
        std::vector<std::string> args = row.args;
        bool fromStdin = !args.empty() && args.back() == "-";
        // The row that lacks a value for --dim puts points.csv first so that --dim can stay last.
        // Appending the operand there would turn points.csv into the value, and the message would
        // be another one.
        bool operandGiven = fromStdin || (!args.empty() && args.front() == "points.csv");
        if (!operandGiven)
            args.push_back("points.csv");
        RunOptions options;
        // Standard input holds the same bytes as points.csv, so a row ending in a dash differs
        // from a file row in the name <stdin> in its message.
        options.stdinPath = dir / "points.csv";
        RunResult r = runDirect(args, dir.path, options);
        EXPECT_EQ(r.termSignal, 0);
        EXPECT_EQ(r.exitStatus, row.status);
        EXPECT_EQ(r.err, row.err);
        EXPECT_EQ(r.out, "");
        // These are the three output names the --hulls rows use. A refused run must leave none of
        // them behind, whether it failed on the arguments or on the file.
        EXPECT_FALSE(fileExists(dir / "m.ply"));
        EXPECT_FALSE(fileExists(dir / "m.geojson"));
        EXPECT_FALSE(fileExists(dir / "m.GeoJSON"));
    }
}

// `count` seeded points of `dimension` coordinates, uniform in [-1, 1] with
// six decimals, labelled p0, p1, ...; their doubles as read back.
struct SeededRows {
    std::string text;
    // Stored point after point, so the coordinates of point i start at i * dimension, the layout
    // that is handed to the library.
    std::vector<double> coordinates;
};

// The same arguments give the same rows within one build. The standard fixes the generator's
// numbers but not those of the distribution, so another standard library may give other points,
// and no exact layers should be written down for them.
SeededRows seededRows(size_t dimension, size_t count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> uniform(-1, 1);
    SeededRows rows;
    for (size_t i = 0; i < count; ++i) {
        rows.text += "p" + std::to_string(i);
        for (size_t k = 0; k < dimension; ++k) {
            char number[32];
            // The comma is part of the format, so the text grows field by field behind the label.
            // The longest field, such as ",-0.123456", takes 10 characters of the buffer.
            std::snprintf(number, sizeof number, ",%.6f", uniform(rng));
            rows.text += number;
            // The printed text is read back, past its comma, because rounding to six decimals
            // changes the random number. Storing the unrounded number would give the library other
            // points than those in the file.
            rows.coordinates.push_back(std::strtod(number + 1, nullptr));
        }
        rows.text += '\n';
    }
    return rows;
}

// The command's output format without labels: layers {0, 1} become "0\n1\n", in the order of the
// points.
std::string layerLines(const std::vector<uint32_t>& layers) {
    std::string lines;
    for (uint32_t layer : layers)
        lines += std::to_string(layer) + "\n";
    return lines;
}

struct LibraryRow {
    size_t dimension;
    size_t count;
    hullpeel::LayerEngine engine;
    uint32_t fewestLayers;  // a set of a layer or two says little
};

// The command prints, row for row, what the library gives the same doubles.
TEST(Dimensions, TheLayersAreTheLibrarys) {
    // The plane is peeled by both engines, the higher dimensions by qhull. The counts shrink as
    // the dimension grows, and so does the number of layers that can be asked for.
    const LibraryRow rows[] = {
        {2, 3000, hullpeel::LayerEngine::exact, 20},
        {2, 3000, hullpeel::LayerEngine::qhull, 20},
        {4, 600, hullpeel::LayerEngine::qhull, 4},
        {5, 500, hullpeel::LayerEngine::qhull, 3},
        {8, 200, hullpeel::LayerEngine::qhull, 2},
    };
    for (const LibraryRow& row : rows) {
        bool exact = row.engine == hullpeel::LayerEngine::exact;
        SCOPED_TRACE(std::to_string(row.dimension) + "-d, " + (exact ? "exact" : "qhull"));
        // The seed depends on the dimension alone, so both 2-d rows use seed 42 and their engines
        // peel the same 3000 points.
        SeededRows points = seededRows(row.dimension, row.count, static_cast<unsigned>(40 + row.dimension));
        hullpeel::LayerOptions options;
        options.engine = row.engine;
        std::vector<uint32_t> expected =
            hullpeel::convexLayers(hullpeel::PointRows{points.coordinates, row.dimension}, options);
        ASSERT_EQ(expected.size(), row.count);
        // Layers are numbered from 0, so the highest number plus one is how many there are.
        uint32_t layers = 0;
        for (uint32_t layer : expected)
            layers = std::max(layers, layer + 1);
        EXPECT_GE(layers, row.fewestLayers);

        TempDir dir;
        writeFileBytes(dir / "points.csv", points.text);
        RunResult r = runDirect({"--engine", exact ? "exact" : "qhull", "points.csv"}, dir.path);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        // Comparing inside EXPECT_TRUE keeps a failure from printing thousands of lines; the
        // number of points per layer is shown instead.
        EXPECT_TRUE(r.out == layerLines(expected)) << "layers per count, command: "
                                                    << testing::PrintToString(layerCounts(r.out));
        RunResult given = runDirect({"--engine", exact ? "exact" : "qhull", "--dim", std::to_string(row.dimension),
                                     "--threads", "1", "points.csv"},
                                    dir.path);
        EXPECT_TRUE(given.out == r.out) << "--dim and one thread changed the layers";
    }
}

// In the plane, the exact engine of 2-d files against the 3-d engine on the
// same points with z = 0 (a flat set, whose layers are those of its
// polygon hulls), labels and all.
TEST(Dimensions, PlaneFilesPeelAsFlatSpaceFiles) {
    SeededRows plane = seededRows(2, 2000, 7);
    std::string flat;
    size_t at = 0;
    // Puts ",0" in front of each line feed, so "p0,0.1,0.2" becomes "p0,0.1,0.2,0". The loop
    // relies on the last line ending in a line feed as well, as seededRows writes it: without one,
    // find would return npos, and npos + 1 would set the position back to 0.
    while (at < plane.text.size()) {
        size_t lf = plane.text.find('\n', at);
        flat += plane.text.substr(at, lf - at) + ",0\n";
        at = lf + 1;
    }
    TempDir dir;
    // Only the plane file has a byte-order mark and a header line, and that line ends in CR LF
    // while the points end in LF. Equal outputs then also show that none of this reaches the
    // labels or the layers.
    writeFileBytes(dir / "plane.csv", "\xEF\xBB\xBFname,x,y\r\n" + plane.text);
    writeFileBytes(dir / "flat.csv", flat);
    RunResult inPlane = runDirect({"--header", "--labels", "plane.csv"}, dir.path);
    ASSERT_EQ(inPlane.exitStatus, 0) << inPlane.err;
    RunResult inSpace = runDirect({"--labels", "flat.csv"}, dir.path);
    ASSERT_EQ(inSpace.exitStatus, 0) << inSpace.err;
    EXPECT_TRUE(inPlane.out == inSpace.out);
    // Two outputs could be equal and both wrong, for example empty. Searching backwards from
    // position 0 can match only at the very start, so this asks that the first line belongs to p0
    // and not to the header.
    EXPECT_EQ(inPlane.out.rfind("p0,", 0), 0u);
}

// A run that must succeed without any error output; the points.csv operand is added after the
// row's arguments.
struct SmallSet {
    const char* name;
    std::string bytes;
    std::vector<std::string> args;
    std::string out;
};

// Sets whose layers are plain to see: nested polygons and simplices.
TEST(Dimensions, SmallSetsOfEveryDimension) {
    std::string simplex8;
    // Corner 0 equals no k, since k starts at 1, and becomes the origin; corner n gets its single
    // 1 in place n, so v2 is "v2,0,1,0,0,0,0,0,0". These nine points are all corners of the hull.
    // The added point has coordinates that sum to 0.8, below the face at 1, and is therefore alone
    // on layer 1.
    for (int corner = 0; corner <= 8; ++corner) {
        simplex8 += "v" + std::to_string(corner);
        for (int k = 1; k <= 8; ++k)
            simplex8 += k == corner ? ",1" : ",0";
        simplex8 += "\n";
    }
    const SmallSet sets[] = {
        {"a square around two points", square, {}, "0\n0\n0\n0\n1\n1\n"},
        {"the same by qhull", square, {"--engine", "qhull"}, "0\n0\n0\n0\n1\n1\n"},
        {"with labels and CR LF", "a,0,0\r\nb,4,0\r\nc,2,3\r\nd,2,1\r\n", {"--labels"}, "a,0\nb,0\nc,0\nd,1\n"},
        {"a 5-d simplex around a point", simplex5, {"--engine", "qhull", "--labels"},
         "o,0\nx1,0\nx2,0\nx3,0\nx4,0\nx5,0\nin,1\n"},
        {"an 8-d simplex around a point", simplex8 + "in,0.1,0.1,0.1,0.1,0.1,0.1,0.1,0.1\n", {"--engine", "qhull"},
         "0\n0\n0\n0\n0\n0\n0\n0\n0\n1\n"},
        {"an empty 5-d file", "", {"--engine", "qhull", "--dim", "5"}, ""},
        {"a 2-d header skipped", "id,x,y\n" + square, {"--header"}, "0\n0\n0\n0\n1\n1\n"},
    };
    for (const SmallSet& set : sets) {
        SCOPED_TRACE(set.name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", set.bytes);
        std::vector<std::string> args = set.args;
        args.push_back("points.csv");
        RunResult r = runDirect(args, dir.path);
        EXPECT_EQ(r.exitStatus, 0) << r.err;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, set.out);
    }
}

}  // namespace
