// hullpeel-direct --hulls run by root onto a name that another user keeps
// changing: in a sticky folder of that user's, the name flips between a
// file of theirs, a link to a file of root's, and nothing, while root runs
// the command onto it again and again. Whatever the timing, the only file
// that ever changes is the one at the name.
#include <gtest/gtest.h>

#include <dirent.h>
#include <fcntl.h>
#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <iostream>

#include "direct_run.h"

namespace {

constexpr uid_t otherUser = 65534;
constexpr double flipSeconds = 1.5;

double secondsNow() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// In the forked child, as the other user: system calls only.
[[noreturn]] void flipName(const std::string& folder) {
    if (::setgroups(0, nullptr) != 0 || ::setgid(otherUser) != 0 || ::setuid(otherUser) != 0 ||
        ::chdir(folder.c_str()) != 0)
        ::_exit(2);
    const char own[] = "the other user's own file\n";
    double end = secondsNow() + flipSeconds;
    while (secondsNow() < end) {
        int fd = ::open("own.tmp", O_WRONLY | O_CREAT | O_TRUNC, 0666);
        if (fd >= 0) {
            if (::write(fd, own, sizeof own - 1) < 0) {
            }
            ::close(fd);
            ::rename("own.tmp", "m.ply");
        }
        if (::symlink("../secret.txt", "link.tmp") == 0)
            ::rename("link.tmp", "m.ply");
        ::unlink("m.ply");
    }
    ::_exit(0);
}

struct stat statusOf(const std::string& path) {
    struct stat status {};
    EXPECT_EQ(::lstat(path.c_str(), &status), 0) << path;
    return status;
}

TEST(MeshRace, ANameFlippedByAnotherUserRedirectsNothing) {
    if (::geteuid() != 0)
        GTEST_SKIP() << "needs root, to be a second user that flips the name";
    TempDir dir;
    ASSERT_EQ(::chmod(dir.path.c_str(), 0755), 0);
    const std::string secret = "root's own file\n";
    writeFileBytes(dir / "points.csv", randomPoints("cube", 50, 21));
    writeFileBytes(dir / "secret.txt", secret, 0644);
    std::string shared = dir / "shared";
    ASSERT_EQ(::mkdir(shared.c_str(), 0700), 0);
    ASSERT_EQ(::chown(shared.c_str(), otherUser, otherUser), 0);
    ASSERT_EQ(::chmod(shared.c_str(), 01777), 0);
    struct stat before = statusOf(dir / "secret.txt");

    pid_t flipper = ::fork();
    ASSERT_GE(flipper, 0);
    if (flipper == 0)
        flipName(shared);
    int runs = 0, written = 0, status = 0;
    do {
        RunResult r = runDirect({"--hulls", "shared/m.ply", "points.csv"}, dir.path);
        ++runs;
        EXPECT_EQ(r.termSignal, 0);
        if (r.exitStatus == 0) {
            ++written;
        } else {
            EXPECT_EQ(r.exitStatus, 1);
            EXPECT_EQ(std::count(r.err.begin(), r.err.end(), '\n'), 1) << r.err;
        }
    } while (::waitpid(flipper, &status, WNOHANG) == 0);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "the other user could not flip the name";
    std::cout << runs << " runs while the name flipped, " << written << " wrote the mesh\n";

    EXPECT_EQ(readFileBytes(dir / "secret.txt"), secret);
    struct stat after = statusOf(dir / "secret.txt");
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_mode, before.st_mode);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
    EXPECT_EQ(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec);
    EXPECT_EQ(directorySnapshot(dir.path).size(), 2u) << "a file appeared beside the shared folder";
    if (DIR* d = ::opendir(shared.c_str())) {
        while (dirent* entry = ::readdir(d))
            EXPECT_NE(std::string(entry->d_name).rfind(".hullpeel-", 0), 0u) << "a temporary was left";
        ::closedir(d);
    }
}

}  // namespace
