#include "direct/file_io.h"

#include <unistd.h>

#include <cerrno>
#include <vector>

#include "direct/failure_text.h"

int writeEverything(int fd, std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return errno;
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
    return 0;
}

void writeEverythingOrFail(int fd, std::string_view bytes, std::string_view name) {
    if (int error = writeEverything(fd, bytes))
        throw fileFailure(name, error);
}

void readEverything(int fd, std::string_view name, size_t chunkBytes,
                    const std::function<void(std::string_view chunk)>& take) {
    std::vector<char> buffer(chunkBytes);
    for (;;) {
        ssize_t got = ::read(fd, buffer.data(), buffer.size());
        if (got < 0) {
            if (errno == EINTR)
                continue;
            throw fileFailure(name, errno);
        }
        if (got == 0)
            return;
        take(std::string_view(buffer.data(), static_cast<size_t>(got)));
    }
}
