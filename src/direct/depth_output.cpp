/*
 * Formats one line per depth into a buffer and hands it to standard output in pieces of about a
 * megabyte, with a last write for the rest.
 */
#include "direct/depth_output.h"

#include <charconv>
#include <string>

#include "direct/layer_output.h"

namespace {

constexpr size_t chunkBytes = size_t{1} << 20;

void putDepth(std::string& buffer, uint32_t depth, Normalize normalize, size_t divisor) {
    char digits[32];
    char* end;
    if (normalize == Normalize::none) {
        end = std::to_chars(digits, digits + sizeof digits, depth).ptr;
    } else {
        // A depth of 1 over a divisor of 4 prints 0.25; to_chars without a precision gives the
        // shortest digits that read back exactly.
        double share = divisor == 0 ? 0.0 : static_cast<double>(depth) / static_cast<double>(divisor);
        end = std::to_chars(digits, digits + sizeof digits, share).ptr;
    }
    buffer.append(digits, end);
    buffer += '\n';
}

}  // namespace

void writeDepths(std::span<const uint32_t> depths, const PointTable& queries, bool withLabels, Normalize normalize,
                 size_t divisor) {
    std::string buffer;
    // The extra 4096 bytes leave room for the line that crosses the limit.
    buffer.reserve(chunkBytes + 4096);
    for (size_t i = 0; i < depths.size(); ++i) {
        if (withLabels) {
            buffer.append(labelOf(queries, i));
            buffer += ',';
        }
        putDepth(buffer, depths[i], normalize, divisor);
        if (buffer.size() >= chunkBytes) {
            writeStandardOutput(buffer);
            buffer.clear();
        }
    }
    writeStandardOutput(buffer);
}
