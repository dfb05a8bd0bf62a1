// The point file: one point per line, a label and D coordinates
// (`label,x,y,z` in 3 dimensions), or the D coordinates alone when the
// file has no labels, D from 2 to 8: given, or taken from the first line,
// which every other line must then match. The label is any
// bytes but the comma and the line feed; the coordinates are finite decimal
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
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "hullpeel/convex_layers.h"
#include "hullpeel/decimal_digits.h"

// The longest line, in bytes before its line feed (a carriage return counts).
constexpr size_t maxLineBytes = size_t{1} << 20;

struct PointCsvOptions {
    bool skipHeader = false;   // the first line is not a point
    bool keepLabels = false;   // fill PointTable's labels
    std::string_view fileName; // as named in failure lines
    size_t dimension = 0;      // coordinates per line; 0: as many as the first line holds
    bool noLabels = false;     // every field is a coordinate
    bool noteDigits = false;   // fill PointTable's axisDigits
    bool queryFile = false;    // a depth run's query file: --query-header skips its header
    // Called once the first line has given the dimension (not when it was
    // given) and has been read as a good point, before the next line; it
    // may throw.
    std::function<void(size_t dimension)> dimensionTaken;
};

// The dimensions a point file may have.
constexpr size_t minFileDimension = 2;
constexpr size_t maxFileDimension = 8;

struct PointTable {
    size_t dimension = 0;  // 0 when no line was read and none was given
    // The points of a 3-d file as the 3-d library functions take them; the
    // rows of any other dimension one after the other.
    std::vector<hullpeel::Point3> points;
    std::vector<double> coordinates;
    // The labels one after the other, and where each one ends; empty unless
    // labels were asked for.
    std::string labelBytes;
    std::vector<size_t> labelEnds;
    // Each axis's digits as written, over all points; empty unless they
    // were asked for.
    std::vector<hullpeel::AxisDigits> axisDigits;
};

// The label of point `i`.
std::string_view labelOf(const PointTable& table, size_t i);

size_t pointCount(const PointTable& table);

struct PointCsvReader {
    PointCsvOptions options;
    PointTable table;
    size_t lineNumber = 0;  // lines taken so far
    std::string partial;    // the start of a line whose line feed has not come yet
    size_t markMatched = 0; // bytes of the byte-order mark seen at the very start
    bool started = false;   // past the byte-order mark, or sure there is none
};

// Throw Failure (failure_text.h) naming the first bad line. Without a
// given dimension or noLabels, a line 1 of a label and two coordinates
// whose label is a number fails too: that is how a label-less file of 3-d
// points looks (numpy.savetxt's), and its reading must be chosen.
void feedPointCsv(PointCsvReader& reader, std::string_view bytes);
// The end of the text: takes a last line without a line feed.
PointTable finishPointCsv(PointCsvReader& reader);

// Whether line 1 looks like a header, so a failure on it suggests --header:
// a field after the label (blanks and one double quote before it aside)
// begins with an ASCII letter and is no number, as in "name,x,y,z". An
// empty field, a trailing comma or 0x1p3 is not a word; nan and inf are
// numbers.
bool looksLikeHeader(std::string_view line);
