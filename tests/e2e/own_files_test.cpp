// The run writes its own files and nothing else: never through a symbolic
// link named like a pass file, never onto the file standard output goes
// to, and never while another run holds the same working directory.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <thread>

#include "support/workspace.h"

namespace {

// 8 corners of a cube, 6 points of an octahedron inside it, the centre:
// passes 0 and 1, then tmp2.qh holds the centre and is never run.
const std::string kNested =
    "a,0,0,0\nb,10,0,0\nc,0,10,0\nd,10,10,0\ne,0,0,10\nf,10,0,10\ng,0,10,10\nh,10,10,10\n"
    "i,5,2,5\nj,8,5,5\nk,5,8,5\nl,2,5,5\nm,5,5,2\nn,5,5,8\no,5,5,5\n";
const std::string kNestedLayers = "0\n0\n0\n0\n0\n0\n0\n0\n1\n1\n1\n1\n1\n1\n2\n";

bool isLink(const std::string& path) {
    struct stat st;
    return ::lstat(path.c_str(), &st) == 0 && S_ISLNK(st.st_mode);
}

struct LinkCase {
    const char* name;
    std::string link;    // in the working directory
    std::string target;  // "@" stands for the directory outside
    bool targetExists;
};

TEST(OwnFiles, PassFilesAreNeverWrittenThroughALink) {
    const LinkCase cases[] = {
        {"tmp0.qh to a file outside", "tmp0.qh", "@/victim.txt", true},
        {"tmp1.qh to a file outside", "tmp1.qh", "@/victim.txt", true},
        {"dangling tmp0.qh to a path outside", "tmp0.qh", "@/never.qh", false},
        {"the never-run last input to a file inside", "tmp2.qh", "inside.txt", true},
        {"dangling tmp1.qh into a missing directory", "tmp1.qh", "@/missing/x.qh", false},
        {"tmp0.off to a file outside", "tmp0.off", "@/victim.txt", true},
        {"dangling tmp0.off to a path outside", "tmp0.off", "@/never.off", false},
        {"dangling tmp1.off", "tmp1.off", "@/never.off", false},
    };
    for (const LinkCase& c : cases) {
        TempDir outside;
        Workspace ws(kNested);
        std::string target = c.target[0] == '@' ? outside.path + c.target.substr(1) : c.target;
        std::string targetPath = c.target[0] == '@' ? target : ws.dir / target;
        if (c.targetExists)
            writeFileBytes(targetPath, "precious\n");
        ASSERT_EQ(::symlink(target.c_str(), (ws.dir / c.link).c_str()), 0) << c.name;
        ws.before = directorySnapshot(ws.dir.path);
        RunResult r = ws.run("");
        EXPECT_EQ(r.exitStatus, 0) << c.name << ": " << r.err;
        EXPECT_EQ(r.out, kNestedLayers) << c.name;
        if (c.targetExists) {
            EXPECT_EQ(readFileBytes(targetPath), "precious\n") << c.name;
        } else {
            EXPECT_FALSE(fileExists(targetPath)) << c.name << ": the link's target was created";
        }
        EXPECT_FALSE(isLink(ws.dir / c.link)) << c.name;
        size_t outsideFiles = c.targetExists && c.target[0] == '@' ? 1 : 0;
        EXPECT_EQ(directorySnapshot(outside.path).size(), outsideFiles) << c.name;
        ws.expectUntouched();
    }
}

TEST(OwnFiles, ALinkToThePointFileIsRefused) {
    for (const char* link : {"tmp0.qh", "tmp1.qh", "tmp0.off"}) {
        Workspace ws(kNested);
        ASSERT_EQ(::symlink("points.csv", (ws.dir / link).c_str()), 0);
        ws.before = directorySnapshot(ws.dir.path);
        RunResult r = ws.run("");
        EXPECT_EQ(r.exitStatus, 1) << link;
        EXPECT_EQ(r.err, "hullpeel: " + std::string(link) + ": openFile: resource busy (file is locked)\n");
        EXPECT_EQ(r.out, "") << link;
        EXPECT_TRUE(isLink(ws.dir / link)) << link << ": the link was removed";
        ws.expectUntouched();
    }
}

// `hullpeel "" p.csv > tmp0.qh`: the file standard output writes to is one
// the run holds, so it is never a pass file and never removed.
TEST(OwnFiles, StandardOutputOntoAPassFileIsRefused) {
    struct Case { const char* name; std::string err; } cases[] = {
        {"tmp0.qh", "hullpeel: tmp0.qh: openFile: resource busy (file is locked)\n"},
        {"tmp1.qh", "hullpeel: tmp1.qh: openFile: resource busy (file is locked)\n"},
        {"tmp0.off", "hullpeel: tmp0.off: openFile: resource busy (file is locked)\n"},
        {"tmp2.qh", "hullpeel: tmp2.qh: openFile: resource busy (file is locked)\n"},
        {"points.csv", "hullpeel: points.csv: openFile: resource busy (file is locked)\n"},
    };
    for (const Case& c : cases) {
        Workspace ws(kNested);
        RunOptions options;
        options.stdoutPath = ws.dir / c.name;
        RunResult r = ws.run("", options);
        EXPECT_EQ(r.exitStatus, 1) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        EXPECT_TRUE(fileExists(ws.dir / c.name)) << c.name << " was removed";
    }
    // Any other regular file takes the layers as before.
    Workspace ws(kNested);
    RunOptions options;
    options.stdoutPath = ws.dir / "layers.txt";
    RunResult r = ws.run("", options);
    EXPECT_EQ(r.exitStatus, 0) << r.err;
    EXPECT_EQ(readFileBytes(ws.dir / "layers.txt"), kNestedLayers);
    EXPECT_TRUE(ws.passFilesLeft().empty());
}

// A second run in a directory where one is under way fails at once and
// changes nothing; the first one ends as if alone.
TEST(OwnFiles, OneRunPerWorkingDirectory) {
    Workspace ws(kNested);
    writeFakeHull(ws.dir / "fake", "touch waiting; while [ ! -e go ]; do sleep 0.05; done; exec qhull \"$@\"");
    ws.before = directorySnapshot(ws.dir.path);
    RunResult second;
    std::map<std::string, std::string> whileWaiting, afterSecond;
    RunOptions options;
    options.whileRunning = [&](int) {
        for (int i = 0; i < 1000 && !fileExists(ws.dir / "waiting"); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        whileWaiting = directorySnapshot(ws.dir.path);
        second = ws.run("");
        afterSecond = directorySnapshot(ws.dir.path);
        writeFileBytes(ws.dir / "go", "");
    };
    RunResult first = ws.run("fake/", options);
    EXPECT_EQ(second.exitStatus, 1);
    EXPECT_EQ(second.err, "hullpeel: tmp0.qh: openFile: resource busy (file is locked)\n");
    EXPECT_EQ(second.out, "");
    EXPECT_EQ(afterSecond, whileWaiting) << "the second run changed a file";
    EXPECT_EQ(first.exitStatus, 0) << first.err;
    EXPECT_EQ(first.out, kNestedLayers);
    EXPECT_TRUE(ws.passFilesLeft().empty());
    ws.expectUntouched({"waiting", "go"});
}

}  // namespace
