#include "direct/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "direct/failure_text.h"
#include "direct/file_io.h"
#include "direct/process_setup.h"

namespace {

std::string directoryOf(const std::string& path) {
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

std::string baseOf(const std::string& path) {
    size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The mode a new file gets from open(2): 0666 less the umask.
mode_t newFileMode() {
    mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

void openInPlace(OutputFile& file) {
    file.fd = ::open(file.path.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
    if (file.fd < 0)
        throw fileFailure(file.name, errno);
}

void openTemporary(OutputFile& file, mode_t mode) {
    std::string directory = directoryOf(file.path);
    std::string pattern = (directory == "/" ? "" : directory) + "/." + baseOf(file.path) + ".XXXXXX";
    int fd = ::mkostemp(pattern.data(), O_CLOEXEC);
    if (fd < 0)
        throw fileFailure(file.name, errno);
    file.fd = fd;
    file.temporary = pattern;
    removeOnFailure(file.temporary.c_str());
    if (::fchmod(fd, mode) != 0)
        throw fileFailure(file.name, errno);
}

}  // namespace

OutputFile::~OutputFile() {
    if (fd >= 0)
        ::close(fd);
    if (!done && !temporary.empty()) {
        ::unlink(temporary.c_str());
        removeOnFailure(nullptr);
    }
}

void openOutputFile(OutputFile& file, const std::string& name) {
    file.name = name;
    file.path = name;
    struct stat status;
    if (::stat(name.c_str(), &status) != 0) {
        if (errno != ENOENT)
            throw fileFailure(name, errno);
        openTemporary(file, newFileMode());
        return;
    }
    if (S_ISDIR(status.st_mode))
        throw fileFailure(name, EISDIR);
    if (!S_ISREG(status.st_mode)) {
        openInPlace(file);
        return;
    }
    // A file that cannot be written is not replaced either.
    if (::access(name.c_str(), W_OK) != 0)
        throw fileFailure(name, errno);
    char resolved[PATH_MAX];
    if (::realpath(name.c_str(), resolved) == nullptr)
        throw fileFailure(name, errno);
    file.path = resolved;
    openTemporary(file, status.st_mode & 07777);
}

void writeOutputFile(OutputFile& file, std::string_view bytes) { writeEverythingOrFail(file.fd, bytes, file.name); }

void completeOutputFile(OutputFile& file) {
    int fd = file.fd;
    file.fd = -1;
    if (::close(fd) != 0 && errno != EINTR)
        throw fileFailure(file.name, errno);
    if (!file.temporary.empty() && ::rename(file.temporary.c_str(), file.path.c_str()) != 0)
        throw fileFailure(file.name, errno);
    file.done = true;
    removeOnFailure(nullptr);
}
