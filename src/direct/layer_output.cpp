/*
 * Formats layer numbers as lines in one buffer and sends it to descriptor 1 in pieces of about 1
 * MiB. The close must come after the last write, since it gives up the descriptor.
 */
#include "direct/layer_output.h"

#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <string>

#include "direct/failure_text.h"
#include "direct/file_io.h"

const std::string_view outputName = "<stdout>";

namespace {

// Big enough that writes cost nothing next to formatting, small enough to
// stay in the cache.
constexpr size_t chunkBytes = size_t{1} << 20;

}  // namespace

void writeStandardOutput(std::string_view text) { writeEverythingOrFail(1, text, outputName); }

void writeLayers(std::span<const uint32_t> layers, const PointTable& table, bool withLabels) {
    std::string buffer;
    buffer.reserve(chunkBytes + 4096);
    for (size_t i = 0; i < layers.size(); ++i) {
        if (withLabels) {
            std::string_view label = labelOf(table, i);
            // Flushing first keeps labels from growing the buffer past its reserve; only a label
            // longer than chunkBytes still does.
            if (buffer.size() + label.size() > chunkBytes) {
                writeStandardOutput(buffer);
                buffer.clear();
            }
            buffer.append(label);
            buffer += ',';
        }
        // A uint32_t has at most 10 digits (4294967295), which leaves room for the line feed.
        char digits[16];
        char* end = std::to_chars(digits, digits + sizeof digits, layers[i]).ptr;
        *end++ = '\n';
        buffer.append(digits, end);
        if (buffer.size() >= chunkBytes) {
            writeStandardOutput(buffer);
            buffer.clear();
        }
    }
    writeStandardOutput(buffer);
}

void closeStandardOutput() {
    // After EINTR Linux has already released the descriptor, so the close counts as done and is
    // not retried.
    if (::close(1) != 0 && errno != EINTR)
        throw fileFailure(outputName, errno);
}
