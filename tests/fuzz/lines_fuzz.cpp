// The offset-based line index of the tool (indexLines, countLines,
// skipLineFeeds) on arbitrary bytes against the plain line rule.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "support/reference_text.h"
#include "text/text_lines.h"

// The checks go from the reference to the tool: referenceLines is first tested on its own, by
// counting and by rejoining, and only then used to judge countLines, indexLines and skipLineFeeds.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    std::vector<std::string_view> lines = referenceLines(text);

    // A last line without a feed still counts: "a\n\nb" has two feeds and three lines, "a\n" one
    // of each, and the empty text has no line.
    size_t feeds = 0;
    for (char c : text)
        feeds += c == '\n';
    bool unterminated = !text.empty() && text.back() != '\n';
    FUZZ_CHECK(lines.size() == feeds + (unterminated ? 1 : 0), text, "line count");
    for (std::string_view line : lines)
        FUZZ_CHECK(line.find('\n') == std::string_view::npos, text, std::string(line));

    std::string joined;
    for (std::string_view line : lines) {
        joined += line;
        joined += '\n';
    }
    FUZZ_CHECK(joined == (unterminated ? text + "\n" : text), text, joined);
    FUZZ_CHECK(referenceLines(joined) == lines, text, "split of join");

    FUZZ_CHECK(countLines(text) == lines.size(), text, "countLines");
    // The skip is 0 to 3 and can exceed the number of lines, hence the clamp in dropped.
    size_t skip = size == 0 ? 0 : data[0] % 4;
    TextLines indexed = indexLines(text, skip);
    size_t dropped = std::min(skip, lines.size());
    FUZZ_CHECK(indexed.size() == lines.size() - dropped, text, "indexLines size");
    for (size_t i = 0; i < indexed.size(); ++i)
        FUZZ_CHECK(indexed[i] == lines[dropped + i], text, "indexLines line " + std::to_string(i));

    // Only feeds are counted here, not lines: "c\nb" gives skip 3 and one feed, so 2 remain,
    // although indexLines drops both lines.
    size_t left = skip;
    size_t at = skipLineFeeds(text, left);
    FUZZ_CHECK(left == (skip > feeds ? skip - feeds : 0), text, "skipLineFeeds count");
    if (left == 0 && skip > 0)
        FUZZ_CHECK(at > 0 && text[at - 1] == '\n', text, "skipLineFeeds position");
    return 0;
}
