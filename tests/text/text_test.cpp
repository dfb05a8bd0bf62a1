#include <gtest/gtest.h>

#include "text/text.h"
#include "text/text_lines.h"

namespace {

using Views = std::vector<std::string_view>;

TEST(SplitLines, CutsAtLineFeedsOnly) {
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
        EXPECT_EQ(splitLines(c.text), c.lines) << "text: " << testing::PrintToString(c.text);
        TextLines indexed = indexLines(c.text);
        ASSERT_EQ(indexed.size(), c.lines.size()) << testing::PrintToString(c.text);
        for (size_t i = 0; i < indexed.size(); ++i)
            EXPECT_EQ(indexed[i], c.lines[i]) << testing::PrintToString(c.text);
        EXPECT_EQ(countLines(c.text), c.lines.size());
    }
}

TEST(SplitLines, IndexedLinesCanSkipAPrefix) {
    TextLines lines = indexLines("3\n2\n1 2 3\n4 5 6", 2);
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], "1 2 3");
    EXPECT_EQ(lines[1], "4 5 6");
    EXPECT_TRUE(indexLines("3\n", 2).empty());
    EXPECT_TRUE(indexLines("", 2).empty());
}

TEST(JoinLines, EndsEveryLineAndRoundTrips) {
    EXPECT_EQ(joinLines({}), "");
    EXPECT_EQ(joinLines({""}), "\n");
    EXPECT_EQ(joinLines({"a", "", "b"}), "a\n\nb\n");
    Views lines{"1 2 3", "", "\r"};
    EXPECT_EQ(splitLines(joinLines(lines)), lines);
}

TEST(IsWhiteSpace, ExactlySevenCodes) {
    for (int c = 0; c < 256; ++c) {
        bool expected = c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 160;
        EXPECT_EQ(isWhiteSpace(static_cast<unsigned char>(c)), expected) << "code " << c;
    }
}

TEST(SplitWords, SkipsRunsOfWhiteSpace) {
    struct Case { std::string_view text; Views words; } cases[] = {
        {" \t 3 0  1 2\r", {"3", "0", "1", "2"}},
        {"", {}},
        {" \n ", {}},
        {"1\xa0" "2", {"1", "2"}},
        {std::string_view("1\0" "2", 3), {std::string_view("1\0" "2", 3)}},
        {"\x1c" "a\x1f", {"\x1c" "a\x1f"}},
        {"\v\fx\v", {"x"}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(splitWords(c.text), c.words) << testing::PrintToString(c.text);
}

TEST(JoinWords, OneSpaceBetweenNeighbours) {
    EXPECT_EQ(joinWords({}), "");
    EXPECT_EQ(joinWords({""}), "");
    EXPECT_EQ(joinWords({"1", "", "3"}), "1  3");
    EXPECT_EQ(joinWords({"a", ""}), "a ");
    EXPECT_EQ(joinWords({" a ", "b"}), " a  b");
}

TEST(FormatInteger, PlainDecimal) {
    EXPECT_EQ(formatInt(0), "0");
    EXPECT_EQ(formatInt(-5), "-5");
    EXPECT_EQ(formatInt(2147483647), "2147483647");
    EXPECT_EQ(formatInt(-2147483647 - 1), "-2147483648");
    EXPECT_EQ(formatInteger(10), "10");
    EXPECT_EQ(formatInteger(INT64_MIN), "-9223372036854775808");
}

std::string errorCallText(const std::function<void()>& f) {
    try {
        f();
    } catch (const ErrorCall& e) {
        return e.text;
    }
    return "<no failure>";
}

TEST(SequenceOperations, FailWithTheirTexts) {
    std::vector<int> none, three{1, 2, 3};
    EXPECT_EQ(errorCallText([&] { dropFirst(none); }), "Prelude.tail: empty list");
    EXPECT_EQ(dropFirst(std::vector<int>{7}), std::vector<int>{});
    EXPECT_EQ(dropFirst(three), (std::vector<int>{2, 3}));
    EXPECT_EQ(errorCallText([&] { elementAt(none, -1); }), "Prelude.(!!): negative index\n");
    EXPECT_EQ(errorCallText([&] { elementAt(three, 3); }), "Prelude.(!!): index too large\n");
    EXPECT_EQ(errorCallText([&] { elementAt(none, 0); }), "Prelude.(!!): index too large\n");
    EXPECT_EQ(elementAt(three, 2), 3);
    EXPECT_EQ(errorCallText([] { requireValue(std::optional<int>()); }), "Maybe.fromJust: Nothing");
    EXPECT_EQ(requireValue(std::optional<int>(4)), 4);
}

TEST(SequenceOperations, SearchSortAndUnique) {
    Views texts{"1 2 3", "4 5 6", "1 2 3"};
    EXPECT_EQ(firstIndexOf(std::string_view("1 2 3"), texts), 0);
    EXPECT_EQ(firstIndexOf(std::string_view("4 5 6"), texts), 1);
    EXPECT_EQ(firstIndexOf(std::string_view("1.0 2 3"), texts), std::nullopt);
    EXPECT_TRUE(notMember(std::string_view("x"), Views{}));
    EXPECT_FALSE(notMember(std::string_view("4 5 6"), texts));

    using Pair = std::pair<int, int>;
    EXPECT_EQ(sortAscending(std::vector<Pair>{{2, 0}, {1, 5}, {1, 3}}),
              (std::vector<Pair>{{1, 3}, {1, 5}, {2, 0}}));
    EXPECT_EQ(uniqueInOrder(std::vector<int>{3, 1, 3, 2, 1}), (std::vector<int>{3, 1, 2}));
}

}  // namespace
