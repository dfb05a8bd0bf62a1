/*
 * Gathers small pieces of output in memory and passes them to write(2) in larger blocks. Nothing
 * here drains on destruction, so the owner must call drain after the last append.
 */
#include "io/byte_writer.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>


void writeFully(int fd, std::string_view bytes, IOStage stage, const std::string& name) {
    while (!bytes.empty()) {
        ssize_t n = ::write(fd, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw ioFailure(stage, errno, name);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

ByteWriter::ByteWriter(int descriptor, std::string fileName, size_t capacity)
    : fd(descriptor), name(std::move(fileName)), buffer(capacity) {}

void ByteWriter::append(std::string_view bytes) {
    if (bytes.size() <= buffer.size() - used) {
        std::memcpy(buffer.data() + used, bytes.data(), bytes.size());
        used += bytes.size();
        return;
    }
    drain(IOStage::writeBuffer);
    // A piece that would fill the buffer goes straight out; the drain above has already sent the
    // earlier bytes, which keeps the order.
    if (bytes.size() >= buffer.size()) {
        writeFully(fd, bytes, IOStage::writeBuffer, name);
        return;
    }
    std::memcpy(buffer.data(), bytes.data(), bytes.size());
    used = bytes.size();
}

void ByteWriter::drain(IOStage stage) {
    // Cleared before the write, so a drain after a failed one does not send the same bytes again.
    size_t n = used;
    used = 0;
    writeFully(fd, std::string_view(buffer.data(), n), stage, name);
}
