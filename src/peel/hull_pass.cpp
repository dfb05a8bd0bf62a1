/*
 * Turns a pass's input text and the hull program's output into vertices and remaining lines, and
 * turns vertex texts into layer assignments. The scanner first drops as many output lines as the
 * pass text has, then collects positions from the facet lines; finishHullPass marks those
 * positions and sorts the point lines by the marks. appendLayer then finds each text's index in
 * the point table and pairs it with the layer.
 */
#include "peel/hull_pass.h"

#include <algorithm>
#include <memory>

#include "text/parse_int.h"
#include "text/text.h"
#include "text/text_index.h"

namespace {

// Plain decimal words ("17") are by far the most common; they skip the
// full grammar. Nine digits cannot overflow.
int32_t parsePosition(std::string_view word) {
    // The largest nine-digit value, 999999999, fits in int32_t. A sign, another character or a
    // tenth digit sends the word to parseInt. An empty word would come out as 0, so the caller
    // stops before passing one.
    if (word.size() <= 9) {
        int32_t value = 0;
        bool plain = true;
        for (char c : word) {
            if (c < '0' || c > '9') {
                plain = false;
                break;
            }
            value = value * 10 + (c - '0');
        }
        if (plain)
            return value;
    }
    return parseInt(word);
}

HullPass finishHullPass(TextLines passLines, const std::vector<int32_t>& positions) {
    HullPass pass;
    pass.passLines = std::move(passLines);
    const TextLines& lines = pass.passLines;
    size_t count = lines.size();
    // One mark per line removes repeats, since a vertex is named by each facet it lies on, and the
    // walk over the marks below yields the positions in ascending order.
    std::vector<uint8_t> isVertex(count, 0);
    if (!positions.empty()) {
        auto [low, high] = std::minmax_element(positions.begin(), positions.end());
        checkPosition(*low, count);  // a negative position is reported first
        checkPosition(*high, count);
        for (int32_t p : positions)
            isVertex[static_cast<size_t>(p)] = 1;
    }
    for (size_t i = 0; i < count; ++i) {
        if (isVertex[i]) {
            pass.vertexPositions.push_back(static_cast<int32_t>(i));
            pass.vertexTexts.push_back(lines[i]);
        }
    }
    // A line leaves with a vertex of the same text, not only the vertex
    // line itself.
    TextIndex<std::vector<std::string_view>> vertexSet(pass.vertexTexts);
    pass.remainingLines.reserve(count - pass.vertexTexts.size());
    for (size_t i = 0; i < count; ++i) {
        if (!isVertex[i] && !vertexSet.contains(lines[i]))
            pass.remainingLines.push_back(lines[i]);
    }
    return pass;
}

}  // namespace

void FacetScanner::feed(std::string_view piece) {
    while (!piece.empty()) {
        size_t end = piece.find('\n');
        if (toSkip > 0) {
            // The rest of a skipped line is dropped without being counted; toSkip falls only when
            // its line feed arrives, so a line split over two pieces still counts once.
            if (end == std::string_view::npos)
                return;
            --toSkip;
        } else if (end == std::string_view::npos) {
            // A facet line without its line feed is copied, because the caller may reuse the
            // piece's memory and the cut may fall inside a number.
            partial.append(piece);
            return;
        } else if (partial.empty()) {
            readFacetLine(piece.substr(0, end));
        } else {
            partial.append(piece.substr(0, end));
            readFacetLine(partial);
            partial.clear();
        }
        piece.remove_prefix(end + 1);
    }
}

void FacetScanner::finish() {
    // A last facet line without a line feed is still waiting in `partial`.
    if (!partial.empty())
        readFacetLine(partial);
    partial.clear();
}

void FacetScanner::readFacetLine(std::string_view line) {
    size_t pos = 0;
    if (nextWord(line, pos).empty())  // the vertex count, not read
        throw ErrorCall{"Prelude.tail: empty list"};
    for (std::string_view word = nextWord(line, pos); !word.empty(); word = nextWord(line, pos))
        positions.push_back(parsePosition(word));
}

HullPass readHullPass(std::string_view passText, std::string_view outputText) {
    // The counts match because the input has two header lines and one line per point, and the OFF
    // output has two header lines and one coordinate line per point: 7 lines to skip for 5 points.
    FacetScanner scanner(countLines(passText));
    scanner.feed(outputText);
    scanner.finish();
    return finishHullPass(indexLines(passText, 2), scanner.positions);
}

HullPass readHullPass(std::string_view passText, InputFile& output) {
    FacetScanner scanner(countLines(passText));
    constexpr size_t kPiece = 256 * 1024;
    // The buffer is reused for each read, which works because feed keeps no view into a piece.
    std::unique_ptr<char[]> buffer(new char[kPiece]);
    for (size_t n; (n = output.read(buffer.get(), kPiece)) > 0;)
        scanner.feed(std::string_view(buffer.get(), n));
    output.close();
    scanner.finish();
    return finishHullPass(indexLines(passText, 2), scanner.positions);
}

// Adds to what `out` already holds, one pair per text in the order given. The index comes from
// looking up the text, not from its position in the pass, which changes as lines leave.
void appendLayer(LayerAssignment& out, const std::vector<std::string_view>& texts,
                 int64_t layer, const PointTable& points) {
    for (std::string_view text : texts)
        out.push_back({static_cast<int32_t>(requireValue(findPoint(points, text))), layer});
}

LayerAssignment assignLayer(const std::vector<std::string_view>& texts, int64_t layer,
                            const PointTable& points) {
    LayerAssignment out;
    appendLayer(out, texts, layer, points);
    return out;
}
