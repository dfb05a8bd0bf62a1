/*
 * Checks the text primitives: cutting text into lines, telling white space, splitting words and
 * printing integers. Line cutting and white space are also compared with the reference versions
 * from the support header, so the expected tables, the reference and the tested code must agree.
 * The texts include NUL and high bytes, which must pass through as ordinary data unless they are
 * white space.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "support/reference_text.h"
#include "text/text.h"
#include "text/text_lines.h"

namespace {

using Views = std::vector<std::string_view>;

TEST(TextLines, CutAtLineFeedsOnly) {
    // A line feed ends a line and does not start another, so "x" and "x\n" both give one line. A
    // carriage return stays in the line.
    struct Case { std::string_view text; Views lines; } cases[] = {
        {"", {}},
        {"x", {"x"}},
        {"x\n", {"x"}},
        {"\n", {""}},
        {"\n\n", {"", ""}},
        {"a\n\nb", {"a", "", "b"}},
        {"a\r\n", {"a\r"}},
        {"a\rb\n", {"a\rb"}},
        {std::string_view("\0\n\xff", 3), {std::string_view("\0", 1), "\xff"}},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(viewsOf(indexLines(c.text)), c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(referenceLines(c.text), c.lines) << testing::PrintToString(c.text);
        EXPECT_EQ(countLines(c.text), c.lines.size()) << testing::PrintToString(c.text);
    }
}

TEST(TextLines, CanSkipAPrefix) {
    // The second argument is the number of leading lines to drop; dropping more than exist gives
    // an empty result.
    EXPECT_EQ(viewsOf(indexLines("3\n2\n1 2 3\n4 5 6", 2)), (Views{"1 2 3", "4 5 6"}));
    EXPECT_TRUE(indexLines("3\n", 2).empty());
    EXPECT_TRUE(indexLines("3", 2).empty());
    EXPECT_TRUE(indexLines("", 2).empty());

    std::string text = "a\nb\nc";
    for (size_t skip = 0; skip <= 4; ++skip) {
        // skipLineFeeds lowers left by the feeds it passes. The text has two feeds, each closing a
        // two-byte line: skip 2 gives offset 4 with 0 left, skip 3 gives the text's end, 5, with 1
        // left.
        size_t left = skip;
        size_t at = skipLineFeeds(text, left);
        EXPECT_EQ(left, skip > 2 ? skip - 2 : 0) << skip;
        EXPECT_EQ(at, skip > 2 ? text.size() : 2 * skip) << skip;
    }
}

TEST(TextLines, LongTextsAcrossManyLines) {
    std::string text;
    for (int i = 0; i < 100000; ++i)
        text += std::string(static_cast<size_t>(i % 37), 'x') + "\n";
    TextLines lines = indexLines(text, 5);
    ASSERT_EQ(lines.size(), 100000u - 5);
    EXPECT_EQ(countLines(text), 100000u);
    // Five lines were dropped, so entry i is original line i + 5. ASSERT stops at the first
    // mismatch instead of reporting thousands.
    for (size_t i = 0; i < lines.size(); ++i)
        ASSERT_EQ(lines[i].size(), (i + 5) % 37) << i;
}

TEST(IsWhiteSpace, ExactlySevenCodes) {
    for (int c = 0; c < 256; ++c)
        EXPECT_EQ(isWhiteSpace(static_cast<unsigned char>(c)),
                  referenceWhiteSpace(static_cast<unsigned char>(c))) << "code " << c;
    // These fixed values hold independently of the reference: 160 lies above ASCII, and 0 and 28
    // are control codes that do not count.
    EXPECT_TRUE(isWhiteSpace(160));
    EXPECT_FALSE(isWhiteSpace(0));
    EXPECT_FALSE(isWhiteSpace(28));
}

TEST(NextWord, SkipsRunsOfWhiteSpace) {
    // Literals are split after a hex escape where the next character would otherwise be read as
    // part of it.
    struct Case { std::string_view text; Views words; } cases[] = {
        {" \t 3 0  1 2\r", {"3", "0", "1", "2"}},
        {"", {}},
        {" \n ", {}},
        {"1\xa0" "2", {"1", "2"}},
        {std::string_view("1\0" "2", 3), {std::string_view("1\0" "2", 3)}},
        {"\x1c" "a\x1f", {"\x1c" "a\x1f"}},
        {"\v\fx\v", {"x"}},
    };
    for (const Case& c : cases) {
        Views words;
        size_t pos = 0;
        // nextWord moves pos forward on each call, and an empty view means no word is left.
        for (std::string_view w = nextWord(c.text, pos); !w.empty(); w = nextWord(c.text, pos))
            words.push_back(w);
        EXPECT_EQ(words, c.words) << testing::PrintToString(c.text);
    }
}

TEST(FormatInteger, PlainDecimal) {
    EXPECT_EQ(formatInteger(0), "0");
    EXPECT_EQ(formatInteger(-5), "-5");
    EXPECT_EQ(formatInteger(10), "10");
    EXPECT_EQ(formatInteger(2147483647), "2147483647");
    EXPECT_EQ(formatInteger(-2147483647 - 1), "-2147483648");
    // The smallest 64-bit value has no positive counterpart, so negating it before printing would
    // overflow.
    EXPECT_EQ(formatInteger(INT64_MIN), "-9223372036854775808");
    // appendInteger must add to the existing text, not replace it.
    std::string out = "layer ";
    appendInteger(out, 42);
    EXPECT_EQ(out, "layer 42");
}

}  // namespace
