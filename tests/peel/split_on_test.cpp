/*
 * Checks splitOn in its text form and its generic form, then the point text rule and the
 * PointTable lookups. The cases run from cutting at a separator, through joining a row's fields
 * after the label, to finding the first row with a given text.
 */
#include <gtest/gtest.h>

#include "peel/split_on.h"
#include "peel/point_table.h"

namespace {

using Views = std::vector<std::string_view>;

TEST(SplitOn, Pieces) {
    // Matches are taken from the left and do not overlap: aa on aaa matches at 0 and leaves a, and
    // :: on b:::c leaves :c. A separator at either end gives an empty piece there, so n matches
    // make n + 1 pieces. An empty separator leaves the text whole.
    struct Case { std::string_view separator, text; Views pieces; } cases[] = {
        {",", "a,b,c", {"a", "b", "c"}},
        {",", "abc", {"abc"}},
        {",", "", {""}},
        {",", ",", {"", ""}},
        {",", ",,", {"", "", ""}},
        {",", ",a", {"", "a"}},
        {",", "a,", {"a", ""}},
        {",", "a,,b", {"a", "", "b"}},
        {",", " a , b ", {" a ", " b "}},
        {"::", "a::b:::c", {"a", "b", ":c"}},
        {"aa", "aaa", {"", "a"}},
        {"aa", "aaaa", {"", "", ""}},
        {"", "abc", {"abc"}},
    };
    for (const Case& c : cases) {
        std::string label = testing::PrintToString(c.separator) + " on " + testing::PrintToString(c.text);
        EXPECT_EQ(splitOn(c.separator, c.text), c.pieces) << label;
        // The generic form agrees, on any element type.
        std::vector<char> sep(c.separator.begin(), c.separator.end()), text(c.text.begin(), c.text.end());
        // The expected pieces are copied into vectors of char, since the generic form returns
        // vectors of the element type and not views.
        std::vector<std::vector<char>> expected;
        for (std::string_view p : c.pieces)
            expected.emplace_back(p.begin(), p.end());
        EXPECT_EQ(splitOn(sep, text), expected) << label;
    }
    // The pair of zeros matches at offsets 1 and 2; the third zero has no partner left and stays
    // with the 2.
    EXPECT_EQ(splitOn(std::vector<int>{0, 0}, std::vector<int>{1, 0, 0, 0, 2}),
              (std::vector<std::vector<int>>{{1}, {0, 2}}));
}

TEST(PointText, FieldsAfterTheLabelJoinedByBlanks) {
    struct Case { std::string_view row, text; } cases[] = {
        {"a,1,2,3", "1 2 3"},
        {"p, 1, 2, 3", " 1  2  3"},
        {"p,1,,3", "1  3"},
        {"nolabel", ""},
        {"", ""},
        {"p,", ""},
        {"p,,", " "},
        {"p,1,2,3\r", "1 2 3\r"},
        {"name,x,y,z", "x y z"},
        {"q,1,2", "1 2"},
    };
    // Here pointTextOf gets the row directly, without a table or a line feed around it; p,, has
    // two empty fields after the label, and joining them leaves one blank.
    for (const Case& c : cases)
        EXPECT_EQ(pointTextOf(c.row), c.text) << testing::PrintToString(c.row);
}

TEST(PointTable, DuplicateTextsMapToTheFirstIndex) {
    PointTable table("a,1,2,3\nb,4,5,6\nc,1,2,3\n\nd,4,5,6\ne\n");
    ASSERT_EQ(table.pointLines.size(), 6u);
    // Each row's text is followed by a line feed, the empty ones and the repeated ones too.
    EXPECT_EQ(table.arena, "1 2 3\n4 5 6\n1 2 3\n\n4 5 6\n\n");
    EXPECT_EQ(findPoint(table, "1 2 3"), 0u);
    EXPECT_EQ(findPoint(table, "4 5 6"), 1u);
    EXPECT_EQ(findPoint(table, ""), 3u);
    EXPECT_EQ(findPoint(table, "1 2 3 "), std::nullopt);
    EXPECT_EQ(findPoint(table, "1.0 2 3"), std::nullopt);
}

TEST(PointTable, ManyPointsFindTheirOwnIndex) {
    std::string csv;
    // The two fields repeat with different periods, so rows that share the first field, such as 5
    // and 40005, can still differ in the second (5 and 0).
    for (int i = 0; i < 50000; ++i)
        csv += "p," + std::to_string(i % 40000) + "," + std::to_string(i % 7) + ",0\n";
    PointTable table(csv);
    for (int i = 0; i < 50000; ++i) {
        std::string text = std::to_string(i % 40000) + " " + std::to_string(i % 7) + " 0";
        // First occurrence of the text: i itself, or i - 40000 when that
        // earlier row has the same text.
        uint32_t expected = static_cast<uint32_t>(i);
        if (i >= 40000 && (i - 40000) % 7 == i % 7)
            expected = static_cast<uint32_t>(i - 40000);
        ASSERT_EQ(findPoint(table, text), expected) << i;
    }
}

}  // namespace
