// The point file: one point per line, `label,x,y,z`. The label is any bytes
// but the comma and the line feed; the three coordinates are finite decimal
// numbers (see number_field.h). A final line feed is optional, a carriage
// return before a line feed is dropped, and a UTF-8 byte-order mark at the
// start of the file is skipped.
//
// The text is fed in chunks as it is read, and every line is checked once
// its line feed has come: only the coordinates (and the labels, when they
// are asked for) are kept, and a line longer than maxLineBytes fails as
// soon as that many bytes of it have arrived.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "layers/convex_layers.h"

// The longest line, in bytes before its line feed (a carriage return counts).
constexpr size_t maxLineBytes = size_t{1} << 20;

struct PointCsvOptions {
    bool skipHeader = false;   // the first line is not a point
    bool keepLabels = false;   // fill PointTable's labels
    std::string_view fileName; // as named in failure lines
};

struct PointTable {
    std::vector<hullpeel::Point3> points;
    // The labels one after the other, and where each one ends; empty unless
    // labels were asked for.
    std::string labelBytes;
    std::vector<size_t> labelEnds;
};

// The label of point `i`.
std::string_view labelOf(const PointTable& table, size_t i);

struct PointCsvReader {
    PointCsvOptions options;
    PointTable table;
    size_t lineNumber = 0;  // lines taken so far
    std::string partial;    // the start of a line whose line feed has not come yet
    size_t markMatched = 0; // bytes of the byte-order mark seen at the very start
    bool started = false;   // past the byte-order mark, or sure there is none
};

// Throw Failure (failure_text.h) naming the first bad line.
void feedPointCsv(PointCsvReader& reader, std::string_view bytes);
// The end of the text: takes a last line without a line feed.
PointTable finishPointCsv(PointCsvReader& reader);

// Whether line 1 looks like a header, so a failure on it suggests --header:
// a field after the label (blanks and one double quote before it aside)
// begins with an ASCII letter and is no number, as in "name,x,y,z". An
// empty field, a trailing comma or 0x1p3 is not a word; nan and inf are
// numbers.
bool looksLikeHeader(std::string_view line);
