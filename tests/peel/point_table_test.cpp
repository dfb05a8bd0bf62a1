/*
 * Checks how a PointTable turns CSV rows into point texts and finds a text's index again. The
 * texts are also held against referencePointText, the plain definition of the same rule.
 */
#include <gtest/gtest.h>

#include "peel/point_table.h"
#include "support/reference_text.h"

namespace {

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
    for (const Case& c : cases) {
        std::string row(c.row);
        // The added line feed makes even the empty row a line of its own, so the table has one
        // entry in each case.
        PointTable table(row + "\n");
        ASSERT_EQ(table.pointLines.size(), 1u) << testing::PrintToString(c.row);
        EXPECT_EQ(table.pointLines[0], c.text) << testing::PrintToString(c.row);
        EXPECT_EQ(referencePointText(row), c.text) << testing::PrintToString(c.row);
    }
}

TEST(PointTable, DuplicateTextsMapToTheFirstIndex) {
    // Rows 3 (empty) and 5 (e, a label alone) both have the empty text, so looking it up gives 3.
    PointTable table("a,1,2,3\nb,4,5,6\nc,1,2,3\n\nd,4,5,6\ne\n");
    ASSERT_EQ(table.pointLines.size(), 6u);
    EXPECT_EQ(table.arena, "1 2 3\n4 5 6\n1 2 3\n\n4 5 6\n\n");
    EXPECT_EQ(findPoint(table, "1 2 3"), 0u);
    EXPECT_EQ(findPoint(table, "4 5 6"), 1u);
    EXPECT_EQ(findPoint(table, ""), 3u);
    EXPECT_EQ(findPoint(table, "1 2 3 "), std::nullopt);
    // Texts are compared as bytes, not as numbers: 1.0 does not find 1.
    EXPECT_EQ(findPoint(table, "1.0 2 3"), std::nullopt);
}

TEST(PointTable, ManyPointsFindTheirOwnIndex) {
    std::string csv;
    // From row 40000 on the first field repeats, but the second has moved on by 2 (40000 mod 7):
    // row 40000 reads 0 2 0 where row 0 reads 0 0 0, and the two must stay apart.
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
