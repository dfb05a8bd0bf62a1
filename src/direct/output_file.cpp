#include "direct/output_file.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <stdio.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "direct/failure_text.h"
#include "direct/file_io.h"
#include "direct/process_setup.h"

namespace {

// "a/b/m.ply" is m.ply in a/b; "m.ply" in "."; "sub/" is the folder sub
// itself.
void splitName(const std::string& name, std::string& folder, std::string& base) {
    size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
        folder = ".";
        base = name;
    } else {
        folder = slash == 0 ? "/" : name.substr(0, slash);
        base = name.substr(slash + 1);
    }
    if (base.empty()) {
        folder = name;
        base = ".";
    }
}

// The mode a new file gets from open(2): 0666 less the umask. Asked while
// the process has one thread, since asking sets the umask for a moment.
mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

bool sameFile(const struct stat& a, dev_t device, ino_t inode) { return a.st_dev == device && a.st_ino == inode; }

// A regular file read as input (or standard output) is never replaced by
// the output; anything else (/dev/null as both) takes no harm from it.
void refuseReadFiles(const OutputFile& file, const std::vector<ReadFile>& inputs) {
    struct stat status;
    for (const ReadFile& input : inputs) {
        // One that cannot be looked at is reported by its reader.
        int got = input.name == "-" ? ::fstat(0, &status) : ::stat(input.name.c_str(), &status);
        if (got == 0 && sameFile(status, file.device, file.inode))
            throw meshIsReadFailure(file.name, input.name == "-" ? "standard input (" + input.role + ")" : input.role);
    }
    if (::fstat(1, &status) == 0 && sameFile(status, file.device, file.inode))
        throw meshIsReadFailure(file.name, "standard output");
}

// Ten letters or digits from the kernel's random source: 62^10 names,
// none of which another user can guess and plant beforehand.
std::string randomTemporaryName() {
    const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    unsigned char bytes[10];
    ssize_t got = 0;
    while (got != static_cast<ssize_t>(sizeof bytes)) {
        got = ::getrandom(bytes, sizeof bytes, 0);
        if (got < 0 && errno != EINTR)
            throw engineFailure("getrandom failed");
    }
    std::string name = ".hullpeel-";
    for (unsigned char b : bytes)
        name += letters[b % 62];
    return name;
}

// Created new and empty, readable only by the process until it is
// complete, and armed for removal by a signal before anything else can
// happen: the ending signals are held back from the moment it is created
// until it is armed (no other thread exists yet to receive them).
void createTemporary(OutputFile& file) {
    sigset_t all, before;
    sigfillset(&all);
    for (int attempt = 0; attempt < 100; ++attempt) {
        std::string name = randomTemporaryName();
        pthread_sigmask(SIG_BLOCK, &all, &before);
        int fd = ::openat(file.folder, name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        int error = errno;
        if (fd >= 0) {
            file.fd = fd;
            file.temporary = name;
            removeOnFailure(file.folder, name);
        }
        pthread_sigmask(SIG_SETMASK, &before, nullptr);
        if (fd >= 0)
            return;
        if (error != EEXIST)
            throw fileFailure(file.name, error);
    }
    throw fileFailure(file.name, EEXIST);
}

// A device or a FIFO, written in place: the one that was looked at.
void openInPlace(OutputFile& file) {
    int fd = ::openat(file.folder, file.base.c_str(), O_WRONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fileFailure(file.name, errno);
    file.fd = fd;
    struct stat status;
    if (::fstat(fd, &status) != 0 || !sameFile(status, file.device, file.inode))
        throw meshChangedFailure(file.name);
}

// A file that cannot be written is not replaced either: it is opened for
// writing (nothing is written, nor truncated) to ask the file itself.
void checkWritable(const OutputFile& file) {
    int fd = ::openat(file.folder, file.base.c_str(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0)
        throw fileFailure(file.name, errno);
    struct stat status;
    bool same = ::fstat(fd, &status) == 0 && sameFile(status, file.device, file.inode);
    ::close(fd);
    if (!same)
        throw meshChangedFailure(file.name);
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd >= 0)
        ::close(fd);
    if (!done && !temporary.empty()) {
        ::unlinkat(folder, temporary.c_str(), 0);
        removeOnFailure(-1, {});
    }
    if (folder >= 0)
        ::close(folder);
}

void openOutputFile(OutputFile& file, const std::string& name, const std::vector<ReadFile>& inputs) {
    file.name = name;
    std::string folderPath;
    splitName(name, folderPath, file.base);
    file.folder = ::open(folderPath.c_str(), O_PATH | O_DIRECTORY | O_CLOEXEC);
    if (file.folder < 0)
        throw fileFailure(name, errno);

    // What the name denotes now, the link itself if it is one.
    int denoted = ::openat(file.folder, file.base.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
    if (denoted < 0) {
        if (errno != ENOENT)
            throw fileFailure(name, errno);
        file.mode = newFileMode();
        createTemporary(file);
        return;
    }
    struct stat status;
    int got = ::fstat(denoted, &status);
    int error = errno;
    ::close(denoted);
    if (got != 0)
        throw fileFailure(name, error);
    file.device = status.st_dev;
    file.inode = status.st_ino;
    if (S_ISLNK(status.st_mode))
        throw meshIsLinkFailure(name);
    if (S_ISDIR(status.st_mode))
        throw fileFailure(name, EISDIR);
    if (!S_ISREG(status.st_mode)) {
        openInPlace(file);
        return;
    }
    file.existed = true;
    file.owner = status.st_uid;
    file.group = status.st_gid;
    file.mode = status.st_mode & 0777;
    refuseReadFiles(file, inputs);
    checkWritable(file);
    createTemporary(file);
}

void writeOutputFile(OutputFile& file, std::string_view bytes) { writeEverythingOrFail(file.fd, bytes, file.name); }

void closeOutputFile(OutputFile& file) {
    if (file.fd < 0)
        return;
    if (!file.temporary.empty()) {
        // The replaced file's owner where the process may give it (root,
        // or a member of its group for the group); the mode after, since
        // a change of owner clears set-ID bits the mode never has anyway.
        if (file.existed && ::fchown(file.fd, file.owner, file.group) != 0)
            (void)::fchown(file.fd, static_cast<uid_t>(-1), file.group);
        if (::fchmod(file.fd, file.mode) != 0)
            throw fileFailure(file.name, errno);
    }
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw fileFailure(file.name, errno);
}

void completeOutputFile(OutputFile& file) {
    closeOutputFile(file);
    if (file.temporary.empty()) {
        file.done = true;
        return;
    }
    const char* temporary = file.temporary.c_str();
    if (file.existed) {
        // A link or another file put at the name meanwhile is not
        // replaced; rename(2) itself never follows a link at the name.
        struct stat now;
        if (::fstatat(file.folder, file.base.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 ||
            !sameFile(now, file.device, file.inode))
            throw meshChangedFailure(file.name);
        if (::renameat(file.folder, temporary, file.folder, file.base.c_str()) != 0)
            throw fileFailure(file.name, errno);
    } else if (::renameat2(file.folder, temporary, file.folder, file.base.c_str(), RENAME_NOREPLACE) != 0) {
        if (errno == EEXIST)
            throw meshChangedFailure(file.name);
        // A file system without RENAME_NOREPLACE: the name is looked at
        // first instead.
        struct stat now;
        if (errno != EINVAL)
            throw fileFailure(file.name, errno);
        if (::fstatat(file.folder, file.base.c_str(), &now, AT_SYMLINK_NOFOLLOW) == 0 || errno != ENOENT)
            throw meshChangedFailure(file.name);
        if (::renameat(file.folder, temporary, file.folder, file.base.c_str()) != 0)
            throw fileFailure(file.name, errno);
    }
    file.done = true;
    removeOnFailure(-1, {});
}
