// The hull output reader: one pass's hull input text and the hull
// program's OFF output become the hull vertices and the points that remain. The OFF
// header and coordinates are skipped unread; only the facet lines count.
#pragma once

#include <cstdint>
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

private:
    void readFacetLine(std::string_view line);
};

HullPass readHullPass(std::string_view passText, std::string_view outputText);
// The same with the output read from `output` piece by piece, so the
// coordinate section is never held in memory; `output` is closed at its end.
HullPass readHullPass(std::string_view passText, InputFile& output);

