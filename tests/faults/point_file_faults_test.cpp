// Hostile point files: NUL bytes, bytes 128-255, CR LF line ends, a 10 MB
// line and a million empty lines. Points are texts compared byte for byte,
// so texts that differ only in such bytes must stay distinct points; a hull
// that takes one vertex a pass shows any two texts the tool confused. A
// second run whose hull writes nothing leaves tmp0.qh for a byte check.
#include <gtest/gtest.h>

#include "fault_support.h"

namespace {

struct PointFileCase {
    const char* name;
    std::string csv;
    std::vector<std::string> pointTexts;
};

std::string hullInput(const std::vector<std::string>& texts) {
    std::string text = "3\n" + std::to_string(texts.size()) + "\n";
    for (const std::string& t : texts)
        text += t + "\n";
    return text;
}

std::vector<PointFileCase> hostileCases() {
    using namespace std::string_literals;
    std::vector<PointFileCase> cases = {
        {"NUL bytes", "a,1\0x,2,3\nb,1\0y,2,3\nc,1\0z,2,3\n\0,\0,\0\ne,1,2,3\0\n"s,
         {"1\0x 2 3"s, "1\0y 2 3"s, "1\0z 2 3"s, "\0 \0"s, "1 2 3\0"s}},
        {"bytes 128 to 255", "\xe9,\xe9,1\n\xe8,\xe8,1\n\xa0,\xa0,1\n\xff,\xff,1\n\x80,\x80\xfe,1\n",
         {"\xe9 1", "\xe8 1", "\xa0 1", "\xff 1", "\x80\xfe 1"}},
        {"CR LF line ends", "a,1,2,3\r\nb,1,2,3\nc,1,2,3\r\r\nd,1,2,3\r\ne,4,5,6\r\nf,\r\n",
         {"1 2 3\r", "1 2 3", "1 2 3\r\r", "1 2 3\r", "4 5 6\r", "\r"}},
    };
    std::string wide(10 * 1000 * 1000, '7');
    cases.push_back({"a 10 MB line", "a,1,2,3\nwide," + wide + ",0,0\nb,4,5,6\nc,7,8,9\nd,1,1,1\n",
                     {"1 2 3", wide + " 0 0", "4 5 6", "7 8 9", "1 1 1"}});
    cases.push_back({"a million empty lines", std::string(1000000, '\n'),
                     std::vector<std::string>(1000000, "")});
    return cases;
}

TEST(PointFileFaults, HostileBytesStayDistinctPoints) {
    for (const PointFileCase& c : hostileCases()) {
        Workspace ws(c.csv);
        writeFakeHull(ws.dir / "fake", fakeHullFirstVertex());
        RunResult r = ws.run("fake/");
        EXPECT_EQ(r.exitStatus, 0) << c.name;
        EXPECT_EQ(r.err, "") << c.name;
        EXPECT_TRUE(r.out == firstVertexLayers(c.pointTexts)) << c.name << "\nstdout: " << r.out.substr(0, 200);
        EXPECT_TRUE(ws.passFilesLeft().empty()) << c.name;
        ws.expectUntouched();
    }
}

TEST(PointFileFaults, FirstHullInputKeepsEveryByte) {
    for (const PointFileCase& c : hostileCases()) {
        Workspace ws(c.csv);
        writeFakeHull(ws.dir / "fake", "exit 0");
        RunResult r = ws.run("fake/");
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.err, "hullpeel: tmp0.off: openFile: does not exist (No such file or directory)\n") << c.name;
        EXPECT_TRUE(readFileBytes(ws.dir / "tmp0.qh") == hullInput(c.pointTexts)) << c.name;
        ws.expectUntouched();
    }
}

}  // namespace
