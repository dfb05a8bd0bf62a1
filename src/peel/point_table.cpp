#include "peel/point_table.h"

#include <algorithm>

namespace {

// Appends the point text of `row` and a line feed. Splitting on "," and
// joining with " " keeps every field and every empty field, so it comes to
// replacing the commas after the first one.
void appendPointText(std::string& out, std::string_view row) {
    size_t comma = row.find(',');
    if (comma != std::string_view::npos) {
        size_t from = out.size();
        out.append(row.substr(comma + 1));
        std::replace(out.begin() + static_cast<std::ptrdiff_t>(from), out.end(), ',', ' ');
    }
    out += '\n';
}

std::string buildArena(std::string_view text) {
    std::string arena;
    arena.reserve(text.size() + 1);
    TextLines rows = indexLines(text);
    for (size_t i = 0; i < rows.size(); ++i)
        appendPointText(arena, rows[i]);
    return arena;
}

}  // namespace

PointTable::PointTable(std::string_view pointFileText)
    : arena(buildArena(pointFileText)),
      pointLines(indexLines(arena)),
      firstIndex(pointLines) {}
