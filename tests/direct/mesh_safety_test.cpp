// hullpeel-direct --hulls never harms a file it should not: not an input,
// not the mesh of a run that fails or is killed, not a file behind a link;
// it keeps the replaced file's owner and mode, takes no closed standard
// descriptor for the mesh, and leaves no temporary behind.
#include <gtest/gtest.h>

#include <dirent.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <thread>

#include "direct_run.h"
#include "mesh_reader.h"

namespace {

const std::string points = randomPoints("ball", 200, 11);
const std::string oldMesh = "old mesh\n";

// Every name in `dir` but . and .., links and folders included.
std::set<std::string> namesIn(const std::string& dir) {
    std::set<std::string> names;
    if (DIR* d = ::opendir(dir.c_str())) {
        while (dirent* entry = ::readdir(d)) {
            std::string name = entry->d_name;
            if (name != "." && name != "..")
                names.insert(name);
        }
        ::closedir(d);
    }
    return names;
}

// The point file and an old mesh file, m.ply.
void writeFixture(const TempDir& dir) {
    writeFileBytes(dir / "points.csv", points);
    writeFileBytes(dir / "m.ply", oldMesh);
}

TEST(MeshSafety, AnInputOrStandardOutputIsNeverTheMesh) {
    struct Row {
        const char* name;
        std::vector<std::string> args;
        std::string stdinName;  // "" for /dev/null
        std::string stdoutName; // "" to capture
        std::string err;
    };
    const Row rows[] = {
        {"the point file by its name", {"--hulls", "points.csv", "points.csv"}, "", "",
         "points.csv: the mesh file is also the point file, which --hulls would replace"},
        {"the point file by a hard link", {"--hulls", "hard.csv", "points.csv"}, "", "",
         "hard.csv: the mesh file is also the point file, which --hulls would replace"},
        {"the point file read through a symbolic link", {"--hulls", "points.csv", "soft.csv"}, "", "",
         "points.csv: the mesh file is also the point file, which --hulls would replace"},
        {"the point file on standard input", {"--hulls", "points.csv", "-"}, "points.csv", "",
         "points.csv: the mesh file is also standard input (the point file), which --hulls would replace"},
        {"standard output", {"--hulls", "m.ply", "points.csv"}, "", "m.ply",
         "m.ply: the mesh file is also standard output, which --hulls would replace"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFixture(dir);
        ASSERT_EQ(::link((dir / "points.csv").c_str(), (dir / "hard.csv").c_str()), 0);
        ASSERT_EQ(::symlink("points.csv", (dir / "soft.csv").c_str()), 0);
        RunOptions options;
        if (!row.stdinName.empty())
            options.stdinPath = dir / row.stdinName;
        if (!row.stdoutName.empty())
            options.stdoutPath = dir / row.stdoutName;
        RunResult r = runDirect(row.args, dir.path, options);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "hullpeel-direct: " + row.err + "\n");
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(readFileBytes(dir / "points.csv"), points);
        EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"hard.csv", "m.ply", "points.csv", "soft.csv"}));
    }
}

// The layers go out first; a run whose layers cannot be written replaces
// nothing and leaves nothing.
TEST(MeshSafety, ARunThatFailsLeavesTheOldMesh) {
    enum class Out { full, closedPipe, closed };
    struct Row {
        const char* name;
        Out out;
        std::string err;
    };
    const Row rows[] = {
        {"onto /dev/full", Out::full, "<stdout>: No space left on device"},
        {"into a closed pipe", Out::closedPipe, "<stdout>: Broken pipe"},
        {"standard output closed", Out::closed, "<stdout>: Bad file descriptor"},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFixture(dir);
        RunOptions options;
        options.workingDir = dir.path;
        options.stdoutPath = row.out == Out::full ? "/dev/full" : "";
        options.stdoutClosedPipe = row.out == Out::closedPipe;
        std::vector<std::string> argv = {directBinary(), "--hulls", "m.ply", "points.csv"};
        if (row.out == Out::closed)
            argv.insert(argv.begin(), {"/bin/sh", "-c", "exec \"$@\" >&-", "sh"});
        RunResult r = runProgram(argv, options);
        EXPECT_EQ(r.termSignal, 0);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "hullpeel-direct: " + row.err + "\n");
        EXPECT_EQ(readFileBytes(dir / "m.ply"), oldMesh);
        EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"m.ply", "points.csv"}));
    }
}

// The command's test seam: --hulls waits this long just before the rename.
struct HoldBeforeReplacing {
    explicit HoldBeforeReplacing(const char* seconds) { ::setenv("HULLPEEL_DIRECT_TEST_HOLD_SECONDS", seconds, 1); }
    ~HoldBeforeReplacing() { ::unsetenv("HULLPEEL_DIRECT_TEST_HOLD_SECONDS"); }
};

bool hasTemporary(const std::string& dir) {
    for (const std::string& name : namesIn(dir))
        if (name.rfind(".hullpeel-", 0) == 0)
            return true;
    return false;
}

// Polls for up to 60 s; false when `ready` never held.
bool waitFor(const std::function<bool()>& ready) {
    for (int i = 0; i < 6000; ++i) {
        if (ready())
            return true;
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    return false;
}

// A signal while the temporary exists, at the latest with the mesh complete
// and the layers printed, removes it; the command then ends by that signal.
TEST(MeshSafety, ASignalLeavesNoTemporary) {
    TempDir reference;
    writeFixture(reference);
    std::string layers = runDirect({"points.csv"}, reference.path).out;
    ASSERT_FALSE(layers.empty());
    HoldBeforeReplacing hold("60");
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (bool meshComplete : {false, true}) {
            SCOPED_TRACE(std::string(strsignal(signal)) + (meshComplete ? ", mesh complete" : ", temporary made"));
            TempDir dir;
            writeFixture(dir);
            RunOptions options;
            options.stdoutPath = dir / "layers.txt";
            bool sent = false;
            options.whileRunning = [&](int pid) {
                sent = waitFor([&] {
                    return meshComplete ? readFileBytes(dir / "layers.txt") == layers : hasTemporary(dir.path);
                });
                ::kill(pid, signal);
            };
            RunResult r = runDirect({"--hulls", "m.ply", "points.csv"}, dir.path, options);
            EXPECT_TRUE(sent);
            EXPECT_EQ(r.termSignal, signal);
            EXPECT_EQ(r.err, "");
            EXPECT_EQ(readFileBytes(dir / "m.ply"), oldMesh);
            EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"layers.txt", "m.ply", "points.csv"}));
        }
    }
}

// Whatever takes the name while the run holds just before the rename (a
// file, a link to another file) stays, and so does that other file: the
// run fails with its one line and leaves no temporary.
TEST(MeshSafety, ANameTakenDuringTheRunIsNotReplaced) {
    struct Row {
        const char* name;
        bool meshExists;
        bool link;  // else a plain file takes the name
    };
    const Row rows[] = {
        {"an old mesh replaced by another file", true, false},
        {"an old mesh replaced by a link", true, true},
        {"a new name taken by a file", false, false},
        {"a new name taken by a link", false, true},
    };
    HoldBeforeReplacing hold("1");
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        TempDir dir;
        writeFixture(dir);
        if (!row.meshExists) {
            ASSERT_EQ(::unlink((dir / "m.ply").c_str()), 0);
        }
        writeFileBytes(dir / "other.txt", "someone else's\n");
        RunOptions options;
        options.stdoutPath = dir / "layers.txt";
        bool taken = false;
        options.whileRunning = [&](int) {
            if (!waitFor([&] { return readFileBytes(dir / "layers.txt").size() > 0 && hasTemporary(dir.path); }))
                return;
            // Layers are printed whole before the hold.
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            if (row.link) {
                taken = ::symlink("other.txt", (dir / "taker").c_str()) == 0;
            } else {
                writeFileBytes(dir / "taker", "taken\n");
                taken = true;
            }
            taken = taken && ::rename((dir / "taker").c_str(), (dir / "m.ply").c_str()) == 0;
        };
        RunResult r = runDirect({"--hulls", "m.ply", "points.csv"}, dir.path, options);
        ASSERT_TRUE(taken);
        EXPECT_EQ(r.exitStatus, 1);
        EXPECT_EQ(r.err, "hullpeel-direct: m.ply: another file took the name while the mesh was written; nothing "
                         "was replaced\n");
        struct stat status;
        ASSERT_EQ(::lstat((dir / "m.ply").c_str(), &status), 0);
        EXPECT_EQ(S_ISLNK(status.st_mode), row.link);
        if (!row.link) {
            EXPECT_EQ(readFileBytes(dir / "m.ply"), "taken\n");
        }
        EXPECT_EQ(readFileBytes(dir / "other.txt"), "someone else's\n");
        EXPECT_EQ(namesIn(dir.path), (std::set<std::string>{"layers.txt", "m.ply", "other.txt", "points.csv"}));
    }
}

// With standard error closed the progress line goes nowhere, not into the
// mesh file that would otherwise get descriptor 2.
TEST(MeshSafety, ClosedStandardErrorKeepsTheMeshWhole) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", points);
    ASSERT_EQ(::mkdir((dir / "quiet").c_str(), 0755), 0);
    RunResult plain = runDirect({"--hulls", "quiet/m.ply", "points.csv"}, dir.path);
    ASSERT_EQ(plain.exitStatus, 0) << plain.err;
    RunOptions options;
    options.workingDir = dir.path;
    RunResult closed = runProgram({"/bin/sh", "-c", "exec \"$@\" 2>&-", "sh", directBinary(), "--progress",
                                   "--hulls", "m.ply", "points.csv"},
                                  options);
    EXPECT_EQ(closed.exitStatus, 0);
    EXPECT_EQ(closed.out, plain.out);
    EXPECT_TRUE(readFileBytes(dir / "m.ply") == readFileBytes(dir / "quiet/m.ply")) << "the mesh bytes differ";
}

// The replaced file's mode, without set-ID bits, and (as root) its owner;
// a second hard link keeps the old content; a new file gets the umask's
// mode.
TEST(MeshSafety, ReplacingKeepsModeAndOwnerAndBreaksHardLinks) {
    TempDir dir;
    writeFixture(dir);
    ASSERT_EQ(::chmod((dir / "m.ply").c_str(), 06754), 0);
    bool root = ::geteuid() == 0;
    if (root) {
        ASSERT_EQ(::chown((dir / "m.ply").c_str(), 65534, 65534), 0);
    }
    ASSERT_EQ(::link((dir / "m.ply").c_str(), (dir / "other.ply").c_str()), 0);
    RunOptions options;
    options.workingDir = dir.path;
    for (const char* mesh : {"m.ply", "new.ply"}) {
        RunResult r = runProgram(
            {"/bin/sh", "-c", "umask 027 && exec \"$@\"", "sh", directBinary(), "--hulls", mesh, "points.csv"},
            options);
        ASSERT_EQ(r.exitStatus, 0) << r.err;
    }
    struct stat replaced, other, created;
    ASSERT_EQ(::lstat((dir / "m.ply").c_str(), &replaced), 0);
    ASSERT_EQ(::lstat((dir / "other.ply").c_str(), &other), 0);
    ASSERT_EQ(::lstat((dir / "new.ply").c_str(), &created), 0);
    EXPECT_EQ(replaced.st_mode & 07777, 0754u);
    EXPECT_EQ(replaced.st_uid, root ? 65534u : ::geteuid());
    if (root) {
        EXPECT_EQ(replaced.st_gid, 65534u);
    }
    EXPECT_EQ(replaced.st_nlink, 1u);
    EXPECT_EQ(readPly(readFileBytes(dir / "m.ply")).vertices.size(), 200u);
    EXPECT_EQ(readFileBytes(dir / "other.ply"), oldMesh);
    EXPECT_EQ(other.st_nlink, 1u);
    EXPECT_EQ(created.st_mode & 07777, 0640u);
    EXPECT_EQ(created.st_uid, ::geteuid());
}

// The temporary's name does not grow with the base name: names up to the
// file system's 255 bytes work, new or replaced.
TEST(MeshSafety, LongBaseNames) {
    TempDir dir;
    writeFileBytes(dir / "points.csv", points);
    for (size_t length : {248u, 255u}) {
        std::string name = std::string(length - 4, 'm') + ".ply";
        SCOPED_TRACE(length);
        for (int pass = 0; pass < 2; ++pass) {
            RunResult r = runDirect({"--hulls", name, "points.csv"}, dir.path);
            EXPECT_EQ(r.exitStatus, 0) << r.err;
            EXPECT_EQ(readPly(readFileBytes(dir / name)).vertices.size(), 200u);
        }
    }
    std::string tooLong = std::string(252, 'm') + ".ply";
    RunResult r = runDirect({"--hulls", tooLong, "points.csv"}, dir.path);
    EXPECT_EQ(r.exitStatus, 1);
    EXPECT_EQ(r.err, "hullpeel-direct: " + tooLong + ": File name too long\n");
    EXPECT_FALSE(hasTemporary(dir.path));
}

}  // namespace
