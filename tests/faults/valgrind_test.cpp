// One end-to-end run under valgrind's memcheck, with the real qhull on the
// nested cubes: no memory error and no leak. Skipped where valgrind is
// missing and in the sanitizer build (the two cannot be combined).
#include <gtest/gtest.h>

#include "fault_support.h"

namespace {

TEST(Valgrind, NestedCubesRunCleanUnderMemcheck) {
#ifdef HULLPEEL_SANITIZED
    GTEST_SKIP() << "the sanitizer build cannot run under valgrind";
#endif
    std::string valgrind = findOnPath("valgrind");
    if (valgrind.empty())
        GTEST_SKIP() << "valgrind is not installed (scripts/setup installs it)";
    Workspace ws(readFileBytes(sourceDir() + "/examples/nested-cubes.csv"));
    RunOptions options;
    options.workingDir = ws.dir.path;
    options.timeoutSeconds = 240;
    RunResult r = runProgram({valgrind, "--error-exitcode=99", "--leak-check=full",
                              "--errors-for-leak-kinds=all", hullpeelBinary(), "", ws.pointName},
                             options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(r.out, readFileBytes(sourceDir() + "/examples/nested-cubes.layers"));
    EXPECT_NE(r.err.find("ERROR SUMMARY: 0 errors"), std::string::npos) << r.err;
    EXPECT_TRUE(ws.passFilesLeft().empty());
    ws.expectUntouched();
}

}  // namespace
