/*
 * Checks what is handed to the hull program: the file names numbered by pass, the bytes of the
 * input file and the shell command that ties the two names together.
 */
#include <gtest/gtest.h>

#include "peel/hull_input.h"
#include "peel/hull_program.h"
#include "support/temp_dir.h"

namespace {

TEST(HullProgram, FileNames) {
    EXPECT_EQ(hullInputPath(0), "tmp0.qh");
    EXPECT_EQ(hullOutputPath(0), "tmp0.off");
    EXPECT_EQ(hullInputPath(10), "tmp10.qh");
    EXPECT_EQ(hullOutputPath(123), "tmp123.off");
}

// The lines are views into `home`; some follow each other there with their
// line feeds (written as one run), some do not.
TEST(HullInput, FileBytes) {
    // The lines start at offsets 0, 6, 12 (empty), 13, 19 and 24. The substr(0, 3) case stops
    // inside a line, where a blank follows and not a line feed; last has nothing after it, so its
    // line feed must be added.
    std::string home = "1 2 3\n4 5 6\n\n7 8 9\n1 2\r\nlast";
    std::string_view h(home);
    using Views = std::vector<std::string_view>;
    struct Case { Views lines; const char* bytes; } cases[] = {
        {{}, "3\n0\n"},
        {{h.substr(0, 5), h.substr(6, 5)}, "3\n2\n1 2 3\n4 5 6\n"},
        {{h.substr(0, 5), h.substr(12, 0), h.substr(6, 5)}, "3\n3\n1 2 3\n\n4 5 6\n"},
        {{h.substr(6, 5), h.substr(0, 5)}, "3\n2\n4 5 6\n1 2 3\n"},
        {{h.substr(0, 3), h.substr(19, 4)}, "3\n2\n1 2\n1 2\r\n"},
        {{h.substr(13, 5), h.substr(24, 4)}, "3\n2\n7 8 9\nlast\n"},
        {{"elsewhere", h.substr(0, 5)}, "3\n2\nelsewhere\n1 2 3\n"},
    };
    TempDir dir;
    for (const Case& c : cases) {
        OutputFile file = openOutputFile(dir / "tmp0.qh");
        writeHullInput(file, c.lines, home);
        // The file object is still alive here, so the bytes must have reached the file by the end
        // of writeHullInput.
        EXPECT_EQ(readFileBytes(dir / "tmp0.qh"), c.bytes);
    }
}

// The prefix is put directly before qhull, so it has to bring its own final slash or blank.
TEST(HullProgram, CommandLine) {
    EXPECT_EQ(hullCommandLine("", 0), "qhull o TI tmp0.qh TO tmp0.off");
    EXPECT_EQ(hullCommandLine("/opt/qhull/bin/", 10), "/opt/qhull/bin/qhull o TI tmp10.qh TO tmp10.off");
    EXPECT_EQ(hullCommandLine("nice -n 5 ", 2), "nice -n 5 qhull o TI tmp2.qh TO tmp2.off");
}

}  // namespace
