#include <gtest/gtest.h>

#include "peel/hull_program.h"

namespace {

TEST(HullProgram, FileNames) {
    EXPECT_EQ(hullInputPath(0), "tmp0.qh");
    EXPECT_EQ(hullOutputPath(0), "tmp0.off");
    EXPECT_EQ(hullInputPath(10), "tmp10.qh");
    EXPECT_EQ(hullOutputPath(123), "tmp123.off");
}

TEST(HullProgram, InputTextBytes) {
    EXPECT_EQ(hullInputText({}), "3\n0\n");
    EXPECT_EQ(hullInputText({"1 2 3", "4 5 6"}), "3\n2\n1 2 3\n4 5 6\n");
    EXPECT_EQ(hullInputText({"1 2 3", "", "4 5 6"}), "3\n3\n1 2 3\n\n4 5 6\n");
    EXPECT_EQ(hullInputText({"1 2\r"}), "3\n1\n1 2\r\n");
}

TEST(HullProgram, CommandLine) {
    EXPECT_EQ(hullCommandLine("", 0), "qhull o TI tmp0.qh TO tmp0.off");
    EXPECT_EQ(hullCommandLine("/opt/qhull/bin/", 10), "/opt/qhull/bin/qhull o TI tmp10.qh TO tmp10.off");
    EXPECT_EQ(hullCommandLine("nice -n 5 ", 2), "nice -n 5 qhull o TI tmp2.qh TO tmp2.off");
}

}  // namespace
