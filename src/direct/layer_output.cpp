#include "direct/layer_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "direct/failure_text.h"

namespace {

const char* const outputName = "<stdout>";

// Big enough that writes cost nothing next to formatting, small enough to
// stay in the cache.
constexpr size_t chunkBytes = size_t{1} << 20;

void writeAll(std::string_view bytes) {
    while (!bytes.empty()) {
        ssize_t n = ::write(1, bytes.data(), bytes.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            throw fileFailure(outputName, errno);
        }
        bytes.remove_prefix(static_cast<size_t>(n));
    }
}

}  // namespace

void writeLayers(std::span<const uint32_t> layers, const PointTable& table, std::string_view text,
                 bool withLabels) {
    std::string buffer;
    buffer.reserve(chunkBytes + 4096);
    for (size_t i = 0; i < layers.size(); ++i) {
        if (withLabels) {
            std::string_view label = labelAt(text, table.lineStarts[i]);
            if (buffer.size() + label.size() > chunkBytes) {
                writeAll(buffer);
                buffer.clear();
            }
            buffer.append(label);
            buffer += ',';
        }
        char digits[16];
        char* end = std::to_chars(digits, digits + sizeof digits, layers[i]).ptr;
        *end++ = '\n';
        buffer.append(digits, end);
        if (buffer.size() >= chunkBytes) {
            writeAll(buffer);
            buffer.clear();
        }
    }
    writeAll(buffer);
}

void closeStandardOutput() {
    if (::close(1) != 0 && errno != EINTR)
        throw fileFailure(outputName, errno);
}
