// The examples shipped in examples/ peel, with the real qhull, to exactly
// the layers kept beside them (examples/NAME.layers), and the README's
// recipe for flat and grid-like data (a wrapper that adds qhull's joggle
// option QJ) does what the README says.
#include <gtest/gtest.h>

#include <string>

#include "support/workspace.h"

namespace {

std::string example(const std::string& file) { return readFileBytes(sourceDir() + "/examples/" + file); }

size_t lineCount(const std::string& text) {
    size_t lines = 0;
    for (char c : text)
        lines += c == '\n';
    return lines;
}

TEST(Examples, ReproduceTheirExpectedLayers) {
    struct Case { const char* name; size_t points, lines; } cases[] = {
        {"nested-cubes", 15, 15},
        {"random-ball", 200, 200},
        // 19 points with 15 distinct texts; the doubled centre is left over
        // and prints twice under its first index.
        {"duplicates", 19, 16},
    };
    for (const Case& c : cases) {
        std::string csv = example(std::string(c.name) + ".csv");
        std::string expected = example(std::string(c.name) + ".layers");
        ASSERT_EQ(lineCount(csv), c.points) << c.name;
        ASSERT_EQ(lineCount(expected), c.lines) << c.name << ": expected output changed";
        Workspace ws(csv);
        RunResult r = ws.run("");
        EXPECT_EQ(r.exitStatus, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_EQ(r.out, expected) << c.name;
        EXPECT_TRUE(ws.passFilesLeft().empty()) << c.name << ": temporary files left";
        ws.expectUntouched();
    }
}

// Integer grids whose inner layers are flat: a 2x2x3 grid keeps a square of
// four coplanar points for its second pass. (A 3x3x3 grid peels without
// help: its inner layers are a cuboctahedron and an octahedron.)
std::string gridCsv(int nx, int ny, int nz) {
    std::string csv;
    for (int x = 0; x < nx; ++x)
        for (int y = 0; y < ny; ++y)
            for (int z = 0; z < nz; ++z)
                csv += "g," + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(z) + "\n";
    return csv;
}

TEST(JoggleRecipe, FlatGridStopsWithoutAndPeelsWithQJ) {
    // qhull names why it refused the flat remainder: a flat initial simplex,
    // or all points sharing their x coordinate.
    struct Case { int nx, ny, nz; const char* qhullCode; const char* stopLine; } cases[] = {
        {2, 2, 3, "QH6154", "hullpeel: tmp1.off: no hull vertices among the 4 points of tmp1.qh\n"},
        {3, 4, 4, "QH6013", "hullpeel: tmp3.off: no hull vertices among the 4 points of tmp3.qh\n"},
    };
    for (const Case& c : cases) {
        std::string name = std::to_string(c.nx) + "x" + std::to_string(c.ny) + "x" + std::to_string(c.nz);
        std::string csv = gridCsv(c.nx, c.ny, c.nz);
        size_t points = static_cast<size_t>(c.nx * c.ny * c.nz);

        Workspace plain(csv);
        RunResult r = plain.run("");
        EXPECT_EQ(r.exitStatus, 1) << name;
        EXPECT_EQ(r.out, "") << name;
        std::string stop = c.stopLine;
        EXPECT_EQ(tailOf(r.err, stop.size()), stop) << name << ": " << r.err;
        EXPECT_NE(r.err.find(c.qhullCode), std::string::npos) << name << ": qhull's message " << c.qhullCode;
        EXPECT_FALSE(plain.passFilesLeft().empty()) << name << ": a failed run keeps its files";

        // The recipe exactly as the README gives it.
        Workspace joggled(csv);
        writeFakeHull(joggled.dir / "qhull-qj", "exec qhull QJ \"$@\"");
        joggled.before = directorySnapshot(joggled.dir.path);
        r = joggled.run("qhull-qj/");
        EXPECT_EQ(r.exitStatus, 0) << name << ": " << r.err;
        EXPECT_EQ(r.err, "") << name;
        EXPECT_EQ(lineCount(r.out), points) << name << ": one line per point";
        EXPECT_EQ(r.out.substr(0, 2), "0\n") << name << ": a corner is on the outer hull";
        for (size_t at = 0; at < r.out.size(); at = r.out.find('\n', at) + 1)
            EXPECT_TRUE(isdigit(static_cast<unsigned char>(r.out[at]))) << name << ": " << r.out;
        EXPECT_TRUE(joggled.passFilesLeft().empty()) << name;
        joggled.expectUntouched();
    }
}

}  // namespace
