/*
 * Opens files so that the process's registry knows what is being read or written, and closes them
 * again. Both open paths take the file's identity from the open descriptor rather than from its
 * name, so the registered file is the one in use even if the name is replaced meanwhile. Regular
 * files alone are registered; pipes and devices pass through without a hold. The path functions at
 * the end ask the same registry before they unlink a name.
 */
#include "io/text_file.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "base/failures.h"

namespace {

// A signal that interrupts the open leads to another try; other errors throw. The mode 0666
// matters only when the flags include O_CREAT.
int openRetrying(const std::string& path, int flags) {
    for (;;) {
        int fd = ::open(path.c_str(), flags | O_CLOEXEC, 0666);
        if (fd >= 0)
            return fd;
        if (errno != EINTR)
            throw ioFailure(IOStage::openFile, errno, path);
    }
}

// Takes charge of `fd` on failure: it is closed before the throw, so callers need no cleanup of
// their own.
struct stat statOrThrow(int fd, const std::string& path) {
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        // Saved first, because close may overwrite errno.
        int err = errno;
        ::close(fd);
        throw ioFailure(IOStage::openFile, err, path);
    }
    return st;
}

void closeQuietly(int fd) {
    if (fd >= 0)
        ::close(fd);
}

}  // namespace

InputFile openInputFile(const std::string& path) {
    int fd = openRetrying(path, O_RDONLY);
    struct stat st = statOrThrow(fd, path);
    // Opening a directory read-only succeeds, so it has to be refused here rather than at the
    // first read.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        throw isADirectory(path);
    }
    InputFile file;
    file.fd = fd;
    file.path = path;
    if (S_ISREG(st.st_mode)) {
        try {
            file.hold = holdFile(FileId{st.st_dev, st.st_ino}, HoldMode::Reading, path);
        } catch (...) {
            file.close();
            throw;
        }
        file.sizeHint = st.st_size;
    }
    return file;
}

InputFile::InputFile(InputFile&& other) noexcept
    : fd(other.fd), path(std::move(other.path)), hold(std::move(other.hold)),
      sizeHint(other.sizeHint) {
    // The moved-from object's destructor still runs; -1 keeps it from closing the descriptor that
    // now belongs to this one.
    other.fd = -1;
}

InputFile::~InputFile() { close(); }

// May be called again, as the destructor does after an explicit close: `fd` is -1 by then and is
// skipped.
void InputFile::close() {
    closeQuietly(fd);
    fd = -1;
    hold.release();
}

// Can return fewer bytes than asked before the end, from a pipe for instance, so only 0 means the
// end.
size_t InputFile::read(char* into, size_t size) {
    for (;;) {
        ssize_t n = ::read(fd, into, size);
        if (n >= 0)
            return static_cast<size_t>(n);
        if (errno != EINTR)
            throw ioFailure(IOStage::readContents, errno, path);
    }
}

std::string InputFile::readRest() {
    std::string text;
    // One read more than the size seen at open tells that the end is reached
    // without growing the string; a file that grew meanwhile still works.
    size_t capacity = static_cast<size_t>(sizeHint) + 1;
    // A 100,000-byte file gets 100,001 bytes: the first read can fill all but one, and the next
    // finds the end in that last byte. A pipe, with a hint of 0, starts at 64 KiB.
    if (capacity < 64 * 1024)
        capacity = 64 * 1024;
    size_t used = 0;
    text.resize(capacity);
    for (;;) {
        // Must come before the read: with no room left, a read of size 0 would return 0 and pass
        // for the end of the file.
        if (used == text.size())
            text.resize(text.size() * 2);
        size_t n = read(text.data() + used, text.size() - used);
        if (n == 0)
            break;
        used += n;
    }
    text.resize(used);
    // Shrinking copies the whole text, with both copies held meanwhile; the
    // usual slack (the one byte that showed the end) is not worth that.
    if (text.capacity() - used > used / 8 + 64 * 1024)
        text.shrink_to_fit();
    // Tests the bytes really read, as sizeHint is 0 for a pipe and out of date for a file that
    // grew.
    if (used > kMaxTextSize)
        throw fileTooLarge(path);
    return text;
}

std::string readTextFile(const std::string& path) {
    InputFile file = openInputFile(path);
    std::string text = file.readRest();
    file.close();
    return text;
}

FileLock::~FileLock() {
    closeQuietly(fd);
}

namespace {

void lockExclusively(int fd, const std::string& path, FileLock& lock) {
    while (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
        if (errno == EWOULDBLOCK)
            throw fileLocked(path);
        if (errno != EINTR)
            throw ioFailure(IOStage::openFile, errno, path);
    }
    // A flock lock belongs to the open file description, which a duplicate shares, so it lasts
    // until both descriptors are closed. The duplicate does not inherit close-on-exec and has to
    // ask for it.
    int held = ::fcntl(fd, F_DUPFD_CLOEXEC, 0);
    if (held < 0)
        throw ioFailure(IOStage::openFile, errno, path);
    // An earlier lock in `lock` is given up only after the new one is secured; a failure above
    // leaves it in place.
    closeQuietly(lock.fd);
    lock.fd = held;
}

}  // namespace

OutputFile openOutputFile(const std::string& path, OutputOptions options) {
    int fd = openRetrying(path, O_WRONLY | O_CREAT | (options.noFollow ? O_NOFOLLOW : 0));
    struct stat st = statOrThrow(fd, path);
    // From here on the destructor of `file` closes the descriptor, so the throws below do not leak
    // it.
    OutputFile file(fd, path);
    if (S_ISREG(st.st_mode)) {
        // Registration and lock both come before the cut, so that a refusal by either leaves the
        // content untouched.
        file.hold = holdFile(FileId{st.st_dev, st.st_ino}, HoldMode::Writing, path);
        if (options.lock)
            lockExclusively(fd, path, *options.lock);
        // Only a file with content is cut: on ext4, truncating even an empty
        // file makes its close start writing the new content to disk.
        if (st.st_size != 0 && ::ftruncate(fd, 0) != 0)
            throw ioFailure(IOStage::openFile, errno, path);
    }
    return file;
}

OutputFile::OutputFile(OutputFile&& other) noexcept
    : writer(std::move(other.writer)), hold(std::move(other.hold)) {
    other.writer.fd = -1;
}

// Closes the descriptor without draining the writer; callers use close() to get buffered text
// written and its failures raised.
OutputFile::~OutputFile() {
    closeQuietly(writer.fd);
}

// A second call returns at once. If the drain fails, the descriptor is still closed and the hold
// released before the error goes on.
void OutputFile::close() {
    if (writer.fd < 0)
        return;
    int fd = writer.fd;
    try {
        writer.drain(IOStage::closeFile);
    } catch (...) {
        writer.fd = -1;
        ::close(fd);
        hold.release();
        throw;
    }
    // Cleared before the close, so that the destructor cannot close a number the system has since
    // given to another file.
    writer.fd = -1;
    int rc = ::close(fd);
    hold.release();
    if (rc != 0 && errno != EINTR)
        throw ioFailure(IOStage::closeFile, errno, writer.name);
}

// stat follows symbolic links, so a link yields its target's identity. Any stat failure, not just
// a missing file, gives nullopt.
std::optional<FileId> fileIdAt(const std::string& path) {
    struct stat st;
    if (::stat(path.c_str(), &st) != 0)
        return std::nullopt;
    return FileId{st.st_dev, st.st_ino};
}

void clearPath(const std::string& path, bool anyFile) {
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0)
        return;
    bool link = S_ISLNK(st.st_mode);
    if (!link && !anyFile)
        return;
    // lstat above looked at the link itself, while this follows it, so a link to a held file is
    // refused. A dangling link has no identity and goes straight to unlink.
    std::optional<FileId> id = fileIdAt(path);
    if (id && isFileHeld(*id))
        throw fileLocked(path);
    if (::unlink(path.c_str()) != 0 && link && errno != ENOENT)
        throw ioFailure(IOStage::openFile, errno, path);
}

// A dangling link has no identity, so it is left in place and the result is false.
bool removeUnheldFile(const std::string& path) {
    std::optional<FileId> id = fileIdAt(path);
    if (!id || isFileHeld(*id))
        return false;
    return ::unlink(path.c_str()) == 0;
}
