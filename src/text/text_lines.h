// The lines of a text (cut at line feeds only; a final line feed starts no
// further line) held as offsets into it: four bytes a line instead of a sixteen-byte view, which counts when a
// pass holds millions of lines.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

struct TextLines {
    std::string_view text;
    // starts[i] is where line i begins; one entry more marks the end, so
    // line i ends one byte before starts[i + 1].
    std::vector<uint32_t> starts{0};

    size_t size() const { return starts.size() - 1; }
    bool empty() const { return size() == 0; }
    std::string_view operator[](size_t i) const {
        return text.substr(starts[i], starts[i + 1] - 1 - starts[i]);
    }
};

// The lines of `text` after the first `skip` (all of them dropped when the
// text has fewer). Texts of 4 GiB and more are refused where they are read.
TextLines indexLines(std::string_view text, size_t skip = 0);

// Number of lines of `text`, without building them.
size_t countLines(std::string_view text);

// Passes over up to `count` line feeds of `text` and returns the position
// just past the last one passed; `count` is lowered by the number passed, so
// when it stays above 0 the text had fewer and the position is its end.
size_t skipLineFeeds(std::string_view text, size_t& count);
