// splitLines and joinLines on arbitrary bytes, and the offset-based line
// index of the hot path (indexLines, countLines) against splitLines.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text/text.h"
#include "text/text_lines.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines = splitLines(text);

    size_t feeds = 0;
    for (char c : text)
        feeds += c == '\n';
    bool unterminated = !text.empty() && text.back() != '\n';
    FUZZ_CHECK(lines.size() == feeds + (unterminated ? 1 : 0), text, "line count");
    for (std::string_view line : lines)
        FUZZ_CHECK(line.find('\n') == std::string_view::npos, text, std::string(line));

    std::string joined = joinLines(lines);
    FUZZ_CHECK(joined == (unterminated ? text + "\n" : text), text, joined);
    FUZZ_CHECK(splitLines(joined) == lines, text, "split of join");

    FUZZ_CHECK(countLines(text) == lines.size(), text, "countLines");
    size_t skip = size == 0 ? 0 : data[0] % 4;
    TextLines indexed = indexLines(text, skip);
    size_t dropped = std::min(skip, lines.size());
    FUZZ_CHECK(indexed.size() == lines.size() - dropped, text, "indexLines size");
    for (size_t i = 0; i < indexed.size(); ++i)
        FUZZ_CHECK(indexed[i] == lines[dropped + i], text, "indexLines line " + std::to_string(i));
    return 0;
}
