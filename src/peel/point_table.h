// pointLines: one point text per line of the point file, the line's fields
// after the first (the label) joined by single blanks, with the index that
// turns a text back into the position of its first occurrence.
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "text/text_index.h"
#include "text/text_lines.h"

struct PointTable {
    explicit PointTable(std::string_view pointFileText);
    PointTable(const PointTable&) = delete;
    PointTable& operator=(const PointTable&) = delete;

    // Every point text followed by a line feed: exactly the point section
    // of the hull input text of all points.
    std::string arena;
    TextLines pointLines;
    TextIndex<TextLines> firstIndex;
};

// Position in pointLines of the first text equal to `text`.
inline std::optional<uint32_t> findPoint(const PointTable& table, std::string_view text) {
    return table.firstIndex.find(text);
}
