// The hull output reader: one pass's hull input text and the hull
// program's OFF output become the hull vertices and the points that remain.
// The OFF header and coordinates are skipped unread but for the facet count
// of the second line, which tells a complete output from a cut-off one.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "io/text_file.h"
#include "text/text_lines.h"

struct HullPass {
    TextLines passLines;                        // point lines of the input
    std::vector<int32_t> vertexPositions;       // ascending, each once
    std::vector<std::string_view> vertexTexts;  // passLines at those positions
    std::vector<std::string_view> remainingLines;
    size_t facetLines = 0;                 // lines after the skipped ones
    std::optional<std::string> countLine;  // the output's second line
};

// Collects the vertex positions of the facet lines of an output text fed
// in pieces: the first `skipLines` lines are passed over, every later line
// is a facet line (a count word, then positions).
struct FacetScanner {
    explicit FacetScanner(size_t skipLines) : toSkip(skipLines) {}
    void feed(std::string_view piece);
    void finish();  // the output has ended

    size_t toSkip;
    std::string partial;  // a facet line cut by the end of a piece
    std::vector<int32_t> positions;
    size_t facetLines = 0;
    std::optional<std::string> countLine;

private:
    void takeHeaderLine(std::string_view line);
    void readFacetLine(std::string_view line);

    size_t headerLinesLeft = 2;  // the first two are kept, skipped or not
    std::string headerPartial;
};

HullPass readHullPass(std::string_view passText, std::string_view outputText);
// The same with the output read from `output` piece by piece, so the
// coordinate section is never held in memory; `output` is closed at its end.
HullPass readHullPass(std::string_view passText, InputFile& output);

// An output with facet lines must hold as many as its second line's second
// number announces: qhull leaves a cut-off file, with status 0, when the
// disk fills, and so does a qhull that is killed while writing.
void checkFacetCount(const HullPass& pass, std::string_view outputPath);

