// Missing permissions, as an unprivileged user: the suite runs as root in
// CI, where every permission check passes, so the tool is then started
// through setpriv as uid/gid 65534.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include "fault_support.h"

namespace {

struct Unprivileged {
    std::vector<std::string> prefix;  // put before the tool's argv
    std::string skipReason;           // non-empty: cannot run this way
};

// As a normal user the checks apply already; as root the tool runs through
// setpriv, if the unprivileged user can reach the binary and `dir`.
Unprivileged unprivilegedIn(const std::string& dir) {
    Unprivileged u;
    if (::geteuid() != 0)
        return u;
    std::string setpriv = findOnPath("setpriv");
    if (setpriv.empty()) {
        u.skipReason = "running as root and setpriv (util-linux) is not installed";
        return u;
    }
    u.prefix = {setpriv, "--reuid=65534", "--regid=65534", "--clear-groups"};
    std::vector<std::string> probe = u.prefix;
    probe.insert(probe.end(), {"/bin/sh", "-c", "test -x \"$0\" && cd \"$1\"", hullpeelBinary(), dir});
    if (runProgram(probe).exitStatus != 0)
        u.skipReason = "uid 65534 cannot run " + hullpeelBinary() + " in " + dir;
    return u;
}

RunResult runUnprivileged(const Unprivileged& u, Workspace& ws, const std::string& prefix) {
    std::vector<std::string> argv = u.prefix;
    argv.insert(argv.end(), {hullpeelBinary(), prefix, ws.pointName});
    RunOptions options;
    options.workingDir = ws.dir.path;
    return runProgram(argv, options);
}

// The working directory made writable for the unprivileged user, or not.
void setDirectoryWritable(const std::string& dir, bool writable) {
    if (::geteuid() == 0 && writable) {
        ASSERT_EQ(::chown(dir.c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::chmod(dir.c_str(), writable ? 0755 : 0555), 0);
}

struct PermissionCase {
    const char* name;
    bool dirWritable;
    int pointMode;
    std::string leftFile;  // a pass file of an earlier run, read-only
    std::string out, err;
};

TEST(PermissionFaults, UnwritableDirectoryAndReadOnlyFiles) {
    const std::string cubes = readFileBytes(sourceDir() + "/examples/nested-cubes.csv");
    const std::string layers = readFileBytes(sourceDir() + "/examples/nested-cubes.layers");
    const PermissionCase cases[] = {
        {"working directory without write permission", false, 0644, "", "",
         "hullpeel: tmp0.qh: openFile: permission denied (Permission denied)\n"},
        {"read-only point file", true, 0444, "", layers, ""},
        {"unreadable point file", true, 0000, "", "",
         "hullpeel: points.csv: openFile: permission denied (Permission denied)\n"},
        {"read-only tmp0.qh of an earlier run", true, 0644, "tmp0.qh", "",
         "hullpeel: tmp0.qh: openFile: permission denied (Permission denied)\n"},
        {"read-only tmp1.qh of an earlier run", true, 0644, "tmp1.qh", "",
         "hullpeel: tmp1.qh: openFile: permission denied (Permission denied)\n"},
    };
    for (const PermissionCase& c : cases) {
        Workspace ws(cubes);
        // A hull that takes one vertex a pass, so pass 0 succeeds and the
        // run goes on to write tmp1.qh.
        writeFakeHull(ws.dir / "fake", fakeHullFirstVertex());
        if (!c.leftFile.empty())
            writeFileBytes(ws.dir / c.leftFile, "left by an earlier run\n", 0444);
        ASSERT_EQ(::chmod((ws.dir / ws.pointName).c_str(), static_cast<mode_t>(c.pointMode)), 0);
        setDirectoryWritable(ws.dir.path, c.dirWritable);
        Unprivileged u = unprivilegedIn(ws.dir.path);
        if (!u.skipReason.empty())
            GTEST_SKIP() << u.skipReason;

        RunResult r = runUnprivileged(u, ws, c.out.empty() ? "fake/" : "");
        ::chmod((ws.dir / ws.pointName).c_str(), 0644);
        EXPECT_EQ(r.exitStatus, c.err.empty() ? 0 : 1) << c.name;
        EXPECT_EQ(r.out, c.out) << c.name;
        EXPECT_EQ(r.err, c.err) << c.name;
        if (!c.leftFile.empty()) {
            EXPECT_EQ(readFileBytes(ws.dir / c.leftFile), "left by an earlier run\n") << c.name;
        }
        if (!c.dirWritable) {
            EXPECT_FALSE(fileExists(ws.dir / "tmp0.qh")) << c.name;
        }
        if (c.err.empty()) {
            EXPECT_TRUE(ws.passFilesLeft().empty()) << c.name;
        }
        ws.expectUntouched();
    }
}

// In a sticky directory (such as /tmp) a link of another user's cannot be
// removed; the run then fails instead of writing through it.
TEST(PermissionFaults, PassInputLinkThatCannotBeRemoved) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to own a link the unprivileged user cannot remove";
    TempDir outside;
    writeFileBytes(outside / "victim.txt", "precious\n");
    Workspace ws(readFileBytes(sourceDir() + "/examples/nested-cubes.csv"));
    ASSERT_EQ(::symlink((outside / "victim.txt").c_str(), (ws.dir / "tmp0.qh").c_str()), 0);
    ASSERT_EQ(::chmod((outside / "victim.txt").c_str(), 0666), 0);
    ASSERT_EQ(::chmod(outside.path.c_str(), 0755), 0);
    ASSERT_EQ(::chmod(ws.dir.path.c_str(), 01777), 0);
    ws.before = directorySnapshot(ws.dir.path);
    Unprivileged u = unprivilegedIn(ws.dir.path);
    if (!u.skipReason.empty())
        GTEST_SKIP() << u.skipReason;
    RunResult r = runUnprivileged(u, ws, "");
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel: tmp0.qh: openFile: permission denied (Operation not permitted)\n");
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(readFileBytes(outside / "victim.txt"), "precious\n");
    ws.expectUntouched();
}

}  // namespace
