// A write buffer in front of a file descriptor. Failures name the file and
// the stage: writeBuffer while the text goes out, the caller's stage
// (closing or flushing) for the bytes still held at the end.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "base/failures.h"

struct ByteWriter {
    ByteWriter(int fd, std::string name, size_t capacity = 64 * 1024);

    void append(std::string_view bytes);
    void append(char c) {
        if (used == buffer.size())
            drain(IOStage::writeBuffer);
        buffer[used++] = c;
    }
    // Writes out what is held; a failure is raised with `stage`.
    void drain(IOStage stage);

    int fd;
    std::string name;
    std::vector<char> buffer;
    size_t used = 0;
};

// write(2) until every byte is out, retrying on EINTR; throws the IOError
// of the error number for `name` at `stage`.
void writeFully(int fd, std::string_view bytes, IOStage stage, const std::string& name);
