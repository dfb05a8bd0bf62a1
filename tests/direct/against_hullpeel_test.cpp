// hullpeel-direct against the hullpeel command with the real qhull, where
// their rules agree: distinct points, at least four of them, and no three
// collinear points left over at the end.
#include <gtest/gtest.h>

#include "direct_run.h"

namespace {

RunResult runHullpeelOn(const std::string& dir, const std::string& file) {
    RunOptions options;
    options.workingDir = dir;
    return runProgram({hullpeelBinary(), "", file}, options);
}

void expectSameLayers(const std::string& pointBytes, const std::string& what) {
    SCOPED_TRACE(what);
    TempDir dir;
    writeFileBytes(dir / "points.csv", pointBytes);
    RunResult theirs = runHullpeelOn(dir.path, "points.csv");
    ASSERT_EQ(theirs.exitStatus, 0) << theirs.err;
    RunResult ours = runDirect({"points.csv"}, dir.path);
    ASSERT_EQ(ours.exitStatus, 0) << ours.err;
    EXPECT_EQ(ours.err, "");
    EXPECT_FALSE(ours.out.empty());
    EXPECT_TRUE(ours.out == theirs.out) << "layers per count, direct: "
                                        << testing::PrintToString(layerCounts(ours.out))
                                        << ", hullpeel: "
                                        << testing::PrintToString(layerCounts(theirs.out));
}

bool qhullMissing() { return findOnPath("qhull").empty(); }

TEST(AgainstHullpeel, Examples) {
    if (qhullMissing())
        GTEST_SKIP() << "qhull (qhull-bin) is not on PATH";
    for (const char* name : {"nested-cubes", "random-ball"}) {
        std::string points = readFileBytes(sourceDir() + "/examples/" + name + ".csv");
        expectSameLayers(points, name);
        TempDir dir;
        writeFileBytes(dir / "points.csv", points);
        EXPECT_EQ(runDirect({"points.csv"}, dir.path).out,
                  readFileBytes(sourceDir() + "/examples/" + name + ".layers"))
            << name;
    }
}

TEST(AgainstHullpeel, SeededRandomSets) {
    if (qhullMissing())
        GTEST_SKIP() << "qhull (qhull-bin) is not on PATH";
    size_t largest = largeSetSize() / 30;
    for (const char* kind : {"cube", "ball", "gaussian"})
        for (size_t size : {size_t{5}, size_t{12}, size_t{100}, largest})
            for (unsigned seed : {1u, 2u})
                expectSameLayers(randomPoints(kind, size, seed),
                                 std::string(kind) + " " + std::to_string(size) + " seed " +
                                     std::to_string(seed));
}

// Where the rules differ the layers are checked by hand: hullpeel tells
// points apart by text and prints one line per distinct point, this command
// prints one line per input line, copies sharing their point's layer.
TEST(AgainstHullpeel, DuplicatesGetOneLinePerInputLine) {
    TempDir dir;
    RunResult r = runDirect({"--labels", sourceDir() + "/examples/duplicates.csv"}, dir.path);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out,
              "a,0\nb,0\nc,0\nd,0\ne,0\nf,0\ng,0\nh,0\n"  // the cube
              "i,1\nj,1\nk,1\nl,1\nm,1\nn,1\n"            // the octahedron
              "o,2\n"                                     // the centre
              "a2,0\ni2,1\no2,2\nh2,0\n");
}

}  // namespace
