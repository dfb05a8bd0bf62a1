/*
 * Checks how the hull program's text output becomes the vertices of one pass. readHullPass takes
 * the pass's input and that output, skips the output's header and point lines, and reads the words
 * of each later line, bar the first, as positions among the input's points. appendLayer then turns
 * the vertex texts into pairs of point index and layer through a PointTable. FacetScanner is
 * tested by itself, with the same output fed whole and in pieces.
 */
#include <gtest/gtest.h>

#include <random>

#include "base/io_error.h"
#include "peel/hull_output.h"
#include "peel/layer_assignment.h"
#include "support/reference_text.h"

namespace {

using Views = std::vector<std::string_view>;

const char* kTetrahedron = "3\n4\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n";
// Six lines (the 3, the counts, four points) come before the facets; in 3 0 1 2 the first word is
// a count and the rest are positions.
const char* kTetrahedronOff =
    "3\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 1 2\n3 0 3 1\n3 0 2 3\n3 1 3 2\n";

// Each corner is named by three facets, yet the result holds it once, in ascending order.
TEST(ReadHullPass, Tetrahedron) {
    HullPass pass = readHullPass(kTetrahedron, kTetrahedronOff);
    EXPECT_EQ(viewsOf(pass.passLines), (Views{"0 0 0", "1 0 0", "0 1 0", "0 0 1"}));
    EXPECT_EQ(pass.vertexPositions, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_EQ(pass.vertexTexts, (Views{"0 0 0", "1 0 0", "0 1 0", "0 0 1"}));
    EXPECT_TRUE(pass.remainingLines.empty());
}

// The expected positions are ascending and without repeats, the remaining lines in the order of
// the input.
struct PassCase {
    const char* name;
    std::string passText, outputText;
    std::vector<int32_t> positions;
    Views remaining;
};

TEST(ReadHullPass, Cases) {
    // Header, 5 point lines: 7 lines are skipped in the output.
    std::string five = "3\n5\na\nb\nc\nd\ne\n";
    std::string skipped = "L1\nL2\nL3\nL4\nL5\nL6\nL7\n";
    // In the surplus header case, extra and L1 to L6 use up the seven skipped lines. So 9 3 is
    // read as a facet: 9 is dropped, 3 is kept, and with 0 and 1 from the next line that gives {0,
    // 1, 3}.
    PassCase cases[] = {
        {"count-only facet lines add nothing", five, skipped + "3\n4 0 1 2\n", {0, 1, 2}, {"d", "e"}},
        {"count word not compared", five, skipped + "9 4\n", {4}, {"a", "b", "c", "d"}},
        {"shared positions once", five, skipped + "3 1 3 2\n3 3 1 2\n", {1, 2, 3}, {"a", "e"}},
        {"tabs and no-break space", five, skipped + "3\t0 \xa0" "4\r\n", {0, 4}, {"b", "c", "d"}},
        {"no final line feed", five, skipped + "2 3", {3}, {"a", "b", "c", "e"}},
        {"grammar in positions", five, skipped + "3 (1) 0x2 1e0\n", {1, 2}, {"a", "d", "e"}},
        {"output shorter than the skip", five, "3\n5 1 0\n", {}, {"a", "b", "c", "d", "e"}},
        {"empty output", five, "", {}, {"a", "b", "c", "d", "e"}},
        {"surplus header line read as a facet", five, "extra\n" + skipped.substr(0, skipped.size() - 3) + "9 3\n3 0 1\n", {0, 1, 3}, {"c", "e"}},
        {"no point lines", "3\n0\n", "3\n0 0 0\n", {}, {}},
        {"pass input shorter than its header", "3", "junk\n", {}, {}},
    };
    for (const PassCase& c : cases) {
        HullPass pass = readHullPass(c.passText, c.outputText);
        EXPECT_EQ(pass.vertexPositions, c.positions) << c.name;
        EXPECT_EQ(pass.remainingLines, c.remaining) << c.name;
        // The texts are looked up through the positions, so both lists must run in the same order.
        for (size_t i = 0; i < pass.vertexPositions.size(); ++i)
            EXPECT_EQ(pass.vertexTexts[i], pass.passLines[static_cast<size_t>(pass.vertexPositions[i])]) << c.name;
    }
}

TEST(ReadHullPass, RepeatedTextsLeaveTogether) {
    // Positions 2 and 5 hold the same text; naming only 2 removes both.
    std::string passText = "3\n6\nu\nv\nw\nx\ny\nw\n";
    std::string head = "3\n6 1 1\nu\nv\nw\nx\ny\nw\n";
    // The output is a temporary that is gone after this statement, so the texts compared below
    // must not be views into it.
    HullPass one = readHullPass(passText, head + "1 2\n");
    EXPECT_EQ(one.vertexTexts, Views{"w"});
    EXPECT_EQ(one.remainingLines, (Views{"u", "v", "x", "y"}));

    HullPass both = readHullPass(passText, head + "2 2 5\n");
    EXPECT_EQ(both.vertexTexts, (Views{"w", "w"}));
    PointTable points("p,u\np,v\np,w\np,x\np,y\np,w\n");
    LayerAssignment pairs{{0, 0}};
    // Both w texts are found at index 2, the first row that holds them, so {2, 3} comes twice and
    // index 5 not at all. The pair already in the list stays in front.
    appendLayer(pairs, both.vertexTexts, 3, points);
    EXPECT_EQ(pairs, (LayerAssignment{{0, 0}, {2, 3}, {2, 3}}));
}

TEST(ReadHullPass, FailureTexts) {
    std::string pass = "3\n3\na\nb\nc\n";
    std::string head = "3\n3 1 3\na\nb\nc\n";
    // Three points allow positions 0 to 2, so 3 is the smallest index that is too large. A blank
    // line fails because it has no first word to drop.
    struct Case { std::string output; const char* text; } cases[] = {
        {head + "3 0 1\n\n3 0 2\n", "Prelude.tail: empty list"},
        {head + "3 0 1\n \t\n", "Prelude.tail: empty list"},
        {head + "3 0 0.5\n", "Prelude.read: no parse"},
        {head + "3 0 -1\n", "Prelude.(!!): negative index\n"},
        {head + "3 0 3\n", "Prelude.(!!): index too large\n"},
        // The first fault in reading order wins; index faults come last,
        // the negative one first.
        {head + "3 x\n\n", "Prelude.read: no parse"},
        {head + "3 9\n\n", "Prelude.tail: empty list"},
        {head + "3 9 -4\n", "Prelude.(!!): negative index\n"},
        {head + "3 9\n3 y\n", "Prelude.read: no parse"},
    };
    for (const Case& c : cases) {
        try {
            readHullPass(pass, c.output);
            ADD_FAILURE() << "no failure for " << testing::PrintToString(c.output);
        } catch (const ErrorCall& e) {
            EXPECT_EQ(e.text, c.text) << testing::PrintToString(c.output);
        }
    }
    // The text a is in the table and zz is not, so it is the lookup of zz that has to fail.
    PointTable points("p,a\n");
    try {
        LayerAssignment pairs;
        appendLayer(pairs, {"a", "zz"}, 0, points);
        ADD_FAILURE() << "no failure";
    } catch (const ErrorCall& e) {
        EXPECT_EQ(e.text, "Maybe.fromJust: Nothing");
    }
}

TEST(FacetScanner, PiecesOfAnySizeReadAsTheWhole) {
    std::string output = "3\n4 4 6\n0 0 0\n1 0 0\n0 1 0\n0 0 1\n3 0 1 2\n3 0 3 1\n3 0 2 3\n3 1 3 2";
    // The 6 is the number of lines to skip: two of header and four points.
    FacetScanner whole(6);
    whole.feed(output);
    // The output has no final line feed, so until finish the last 2 could still be the start of a
    // longer number.
    whole.finish();
    std::mt19937 random(7);
    for (int round = 0; round < 200; ++round) {
        FacetScanner pieces(6);
        for (size_t pos = 0; pos < output.size();) {
            // Pieces of 1 to 9 bytes, cut short at the end of the text; the fixed seed gives the
            // same cuts on each run.
            size_t n = std::min<size_t>(output.size() - pos, 1 + random() % 9);
            pieces.feed(std::string_view(output).substr(pos, n));
            pos += n;
        }
        pieces.finish();
        ASSERT_EQ(pieces.positions, whole.positions) << "round " << round;
    }
    // Four facets of three words each: the scanner keeps repeats, where readHullPass gives each
    // position once.
    EXPECT_EQ(whole.positions.size(), 12u);
}

}  // namespace
