// The point table's point texts against the definition: the fields of a
// row after the first (split on "," by the recursive splitOn), joined by
// single blanks. The first byte also picks a separator of 1 to 4 bytes from
// the input, on which the reference split is checked to give the text back.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "peel/point_table.h"
#include "support/reference_text.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t separatorSize = std::min<size_t>(data[0] % 4 + 1, size - 1);
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string separator = input.substr(1, separatorSize);
    std::string text = input.substr(1 + separatorSize);

    std::vector<std::string> pieces = referenceSplitOn(separator, text);
    std::string rejoined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        FUZZ_CHECK(pieces[i].find(separator) == std::string::npos, input, pieces[i]);
        if (i > 0)
            rejoined += separator;
        rejoined += pieces[i];
    }
    FUZZ_CHECK(rejoined == text, input, rejoined);

    // Every line of the text is one row of a point file.
    PointTable table(text);
    std::vector<std::string_view> rows = referenceLines(text);
    FUZZ_CHECK(table.pointLines.size() == rows.size(), input, "row count");
    for (size_t i = 0; i < rows.size(); ++i)
        FUZZ_CHECK(table.pointLines[i] == referencePointText(std::string(rows[i])), input,
                   "point text " + std::to_string(i));
    return 0;
}
