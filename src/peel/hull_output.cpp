/*
 * Reads one pass of the hull program. The pass text gives the point lines and the number of output
 * lines before the facets; FacetScanner collects positions from the lines after those, and
 * finishHullPass splits the point lines into vertices and the ones that remain. Both readHullPass
 * forms share readHullPassWith and differ only in how they feed the scanner, which needs finish()
 * after its last piece. checkFacetCount is a separate step for the caller.
 */
#include "peel/hull_output.h"

#include <algorithm>
#include <memory>

#include "base/failures.h"
#include "text/parse_int.h"
#include "text/text.h"
#include "text/text_index.h"

namespace {

// A negative position is reported before one that is too large.
void checkPosition(int64_t position, size_t size) {
    if (position < 0)
        throw negativeIndex();
    if (static_cast<uint64_t>(position) >= size)
        throw indexTooLarge();
}

HullPass finishHullPass(TextLines passLines, const std::vector<int32_t>& positions) {
    HullPass pass;
    pass.passLines = std::move(passLines);
    const TextLines& lines = pass.passLines;
    size_t count = lines.size();
    std::vector<uint8_t> isVertex(count, 0);
    size_t vertexCount = 0;
    if (!positions.empty()) {
        // Checking the two extremes bounds every position, so the loop below can index isVertex
        // without a test of its own.
        auto [low, high] = std::minmax_element(positions.begin(), positions.end());
        checkPosition(*low, count);  // a negative position is reported first
        checkPosition(*high, count);
        for (int32_t p : positions) {
            // Counted before the mark is set, so a vertex shared by several facets counts once:
            // positions 2, 1, 2 give 2.
            vertexCount += isVertex[static_cast<size_t>(p)] == 0;
            isVertex[static_cast<size_t>(p)] = 1;
        }
    }
    pass.vertexPositions.reserve(vertexCount);
    pass.vertexTexts.reserve(vertexCount);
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
        if (isVertex[i])
            continue;
        std::string_view line = lines[i];
        if (!vertexSet.contains(line))
            pass.remainingLines.push_back(line);
    }
    return pass;
}

}  // namespace

void FacetScanner::feed(std::string_view piece) {
    // The first two lines are gathered whole, even across pieces, because the second is kept as
    // countLine.
    while (!piece.empty() && headerLinesLeft > 0) {
        size_t end = piece.find('\n');
        if (end == std::string_view::npos) {
            headerPartial.append(piece);
            return;
        }
        headerPartial.append(piece.substr(0, end));
        piece.remove_prefix(end + 1);
        std::string line = std::move(headerPartial);
        // A moved-from string has an unspecified value, so it is emptied before the next line is
        // gathered in it.
        headerPartial.clear();
        takeHeaderLine(line);
    }
    while (!piece.empty()) {
        if (toSkip > 0) {
            // The coordinate lines, most of the output, are passed over in
            // bulk.
            piece.remove_prefix(skipLineFeeds(piece, toSkip));
            continue;
        }
        size_t end = piece.find('\n');
        if (end == std::string_view::npos) {
            // The cut may fall inside a number: "3 0 1" followed by "2 7" and a line feed must
            // give positions 0, 12 and 7.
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

void FacetScanner::takeHeaderLine(std::string_view line) {
    if (--headerLinesLeft == 0)
        countLine = std::string(line);
    // A header line uses up one of the lines to skip as well; when none are left to skip, it is
    // also read as a facet line.
    if (toSkip > 0)
        --toSkip;
    else
        readFacetLine(line);
}

void FacetScanner::finish() {
    // The output may end without a line feed, so an unfinished header or facet line is still taken
    // here.
    if (headerLinesLeft > 0 && !headerPartial.empty()) {
        std::string line = std::move(headerPartial);
        headerPartial.clear();
        takeHeaderLine(line);
    }
    if (!partial.empty())
        readFacetLine(partial);
    partial.clear();
}

void FacetScanner::readFacetLine(std::string_view line) {
    ++facetLines;
    size_t pos = 0;
    if (nextWord(line, pos).empty())  // the vertex count, not read
        throw emptyFacetLine();
    for (std::string_view word = nextWord(line, pos); !word.empty(); word = nextWord(line, pos))
        positions.push_back(parseInt(word));
}

namespace {

// The point lines of a pass text, and the number of all its lines (the
// number of output lines before the facets), found in one scan.
TextLines pointLinesOf(std::string_view passText, size_t& lineCount) {
    TextLines lines = indexLines(passText, 2);
    size_t headerEnd = std::min<size_t>(lines.starts[0], passText.size());
    // Five point lines under two header lines give 7, which is also where the facets start in the
    // output: two OFF header lines, then one coordinate line per point.
    lineCount = countLines(passText.substr(0, headerEnd)) + lines.size();
    return lines;
}

// The pass text is indexed first; `feedOutput` hands the whole hull output
// to the scanner, in one piece or several.
template <class FeedOutput>
HullPass readHullPassWith(std::string_view passText, FeedOutput feedOutput) {
    size_t lineCount = 0;
    TextLines passLines = pointLinesOf(passText, lineCount);
    FacetScanner scanner(lineCount);
    feedOutput(scanner);
    scanner.finish();
    HullPass pass = finishHullPass(std::move(passLines), scanner.positions);
    pass.facetLines = scanner.facetLines;
    pass.countLine = std::move(scanner.countLine);
    return pass;
}

}  // namespace

HullPass readHullPass(std::string_view passText, std::string_view outputText) {
    return readHullPassWith(passText, [&](FacetScanner& scanner) { scanner.feed(outputText); });
}

HullPass readHullPass(std::string_view passText, InputFile& output) {
    return readHullPassWith(passText, [&](FacetScanner& scanner) {
        constexpr size_t kPiece = 256 * 1024;
        std::unique_ptr<char[]> buffer(new char[kPiece]);
        for (size_t n; (n = output.read(buffer.get(), kPiece)) > 0;)
            scanner.feed(std::string_view(buffer.get(), n));
        output.close();
    });
}

void checkFacetCount(const HullPass& pass, std::string_view outputPath) {
    if (pass.facetLines == 0)
        return;  // qhull refused the set and left an empty file
    std::optional<int32_t> announced;
    if (pass.countLine) {
        size_t pos = 0;
        nextWord(*pass.countLine, pos);
        std::string_view word = nextWord(*pass.countLine, pos);
        // A word that does not parse leaves `announced` empty, so it is reported just like a
        // missing one.
        try {
            if (!word.empty())
                announced = parseInt(word);
        } catch (const ErrorCall&) {
        }
    }
    if (!announced)
        throw noFacetCount(outputPath);
    // For a second line "8 12 18" the announced number is 12, so 11 facet lines are a mismatch.
    // The sign is tested first, before the cast to an unsigned type.
    if (*announced < 0 || static_cast<size_t>(*announced) != pass.facetLines)
        throw facetCountMismatch(outputPath, *announced, pass.facetLines);
}
