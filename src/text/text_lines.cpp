#include "text/text_lines.h"

#include <cstring>

namespace {

// Position just past the line that begins at `pos`.
size_t nextLineStart(std::string_view text, size_t pos) {
    const void* hit = std::memchr(text.data() + pos, '\n', text.size() - pos);
    if (hit == nullptr)
        return text.size() + 1;
    return static_cast<size_t>(static_cast<const char*>(hit) - text.data()) + 1;
}

}  // namespace

TextLines indexLines(std::string_view text, size_t skip) {
    size_t pos = 0;
    for (; skip > 0 && pos < text.size(); --skip)
        pos = nextLineStart(text, pos);
    TextLines lines;
    lines.text = text;
    lines.starts.clear();
    while (pos < text.size()) {
        lines.starts.push_back(static_cast<uint32_t>(pos));
        pos = nextLineStart(text, pos);
    }
    lines.starts.push_back(static_cast<uint32_t>(pos));
    return lines;
}

size_t countLines(std::string_view text) {
    size_t count = 0;
    for (size_t pos = 0; pos < text.size(); pos = nextLineStart(text, pos))
        ++count;
    return count;
}
