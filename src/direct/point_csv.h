// The point file: one point per line, `label,x,y,z`. The label is any bytes
// but the comma and the line feed; the three coordinates are finite decimal
// numbers (see number_field.h). A final line feed is optional and a carriage
// return before a line feed is dropped.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "layers/convex_layers.h"

struct PointCsvOptions {
    bool skipHeader = false;   // the first line is not a point
    bool keepLabels = false;   // fill PointTable::lineStarts
    std::string_view fileName; // as named in failure lines
};

struct PointTable {
    std::vector<hullpeel::Point3> points;
    // Offset of each point's line in the text; its label runs up to the
    // first comma. Empty unless labels were asked for.
    std::vector<size_t> lineStarts;
};

// Throws Failure (failure_text.h) naming the first bad line.
PointTable readPointCsv(std::string_view text, const PointCsvOptions& options);

// The label of the point whose line starts at `lineStart`.
std::string_view labelAt(std::string_view text, size_t lineStart);
