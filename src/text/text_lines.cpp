/*
 * Finds line boundaries by searching for line feeds through one helper, whose answer for "none
 * left" is the text's size. indexLines skips lines first, then scans the rest twice, once to size
 * the offset array and once to fill it; countLines only counts.
 */
#include "text/text_lines.h"

#include <cstring>

namespace {

// The position of the first line feed of text[from, end), or the end.
size_t nextLineFeed(std::string_view text, size_t from) {
    const void* hit = std::memchr(text.data() + from, '\n', text.size() - from);
    return hit ? static_cast<size_t>(static_cast<const char*>(hit) - text.data()) : text.size();
}

size_t countLineFeeds(std::string_view text, size_t from) {
    size_t count = 0;
    for (size_t at = nextLineFeed(text, from); at < text.size(); at = nextLineFeed(text, at + 1))
        ++count;
    return count;
}

}  // namespace

size_t skipLineFeeds(std::string_view text, size_t& count) {
    size_t at = 0;
    while (count > 0) {
        size_t feed = nextLineFeed(text, at);
        // Leaving `count` above 0 here tells indexLines that the text ran out early.
        if (feed == text.size())
            return text.size();
        --count;
        at = feed + 1;
    }
    return at;
}

TextLines indexLines(std::string_view text, size_t skip) {
    size_t pos = skipLineFeeds(text, skip);
    TextLines lines;
    lines.text = text;
    lines.starts.clear();
    if (skip > 0) {
        // Fewer lines than `skip`: an unterminated last line goes with them.
        lines.starts.push_back(static_cast<uint32_t>(text.size()));
        return lines;
    }
    // Also taken for an empty text, so text.back() below has a byte to read. One offset alone
    // means no lines.
    if (pos >= text.size()) {
        lines.starts.push_back(static_cast<uint32_t>(pos));
        return lines;
    }
    // Counted first, so the offsets take exactly their room.
    lines.starts.reserve(countLineFeeds(text, pos) + 2);
    lines.starts.push_back(static_cast<uint32_t>(pos));
    for (size_t feed = nextLineFeed(text, pos); feed < text.size(); feed = nextLineFeed(text, feed + 1))
        lines.starts.push_back(static_cast<uint32_t>(feed + 1));
    if (text.back() != '\n')
        lines.starts.push_back(static_cast<uint32_t>(text.size() + 1));
    return lines;
}

size_t countLines(std::string_view text) {
    if (text.empty())
        return 0;
    return countLineFeeds(text, 0) + (text.back() != '\n' ? 1 : 0);
}
