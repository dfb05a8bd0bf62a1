// A write buffer in front of a file descriptor. Failures name the file and
// the stage: "commitAndReleaseBuffer" while the text goes out, the caller's
// location (closing or flushing) for the bytes still held at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct ByteWriter {
    ByteWriter(int fd, std::string name, size_t capacity = 64 * 1024);

    void append(std::string_view bytes);
    void append(char c) {
        if (used == buffer.size())
            drain("commitAndReleaseBuffer");
        buffer[used++] = c;
    }
    // Writes out what is held; a failure is raised with `location`.
    void drain(const char* location);
    // Forgets what is held (after a failure, when nothing more may go out).
    void discard() { used = 0; }

    int fd;
    std::string name;
    std::vector<char> buffer;
    size_t used = 0;
};

// write(2) until every byte is out, retrying on EINTR; throws the IOError
// of the error number for `name` with `location`.
void writeFully(int fd, std::string_view bytes, const char* location, const std::string& name);
