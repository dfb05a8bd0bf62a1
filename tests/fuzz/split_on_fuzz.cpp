// splitOn, both the text and the generic sequence form, against the
// recursive definition: the pieces before and after the leftmost occurrence.
// The first byte gives the separator's length (1 to 4), the next bytes the
// separator, the rest is the text.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "peel/split_on.h"

namespace {

std::vector<std::string> referenceSplitOn(const std::string& separator, const std::string& text) {
    if (text.empty())
        return {""};
    for (size_t i = 0; i + separator.size() <= text.size(); ++i) {
        if (text.compare(i, separator.size(), separator) == 0) {
            std::vector<std::string> pieces{text.substr(0, i)};
            std::vector<std::string> rest = referenceSplitOn(separator, text.substr(i + separator.size()));
            pieces.insert(pieces.end(), rest.begin(), rest.end());
            return pieces;
        }
    }
    return {text};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 2)
        return 0;
    size_t separatorSize = std::min<size_t>(data[0] % 4 + 1, size - 1);
    std::string input(reinterpret_cast<const char*>(data), size);
    std::string separator = input.substr(1, separatorSize);
    std::string text = input.substr(1 + separatorSize);

    std::vector<std::string_view> pieces = splitOn(separator, text);
    std::vector<std::string> expected = referenceSplitOn(separator, text);
    FUZZ_CHECK(pieces.size() == expected.size(), input, "piece count");
    std::string rejoined;
    for (size_t i = 0; i < pieces.size(); ++i) {
        FUZZ_CHECK(pieces[i] == expected[i], input, "piece " + std::to_string(i));
        FUZZ_CHECK(pieces[i].find(separator) == std::string_view::npos, input, std::string(pieces[i]));
        if (i > 0)
            rejoined += separator;
        rejoined += pieces[i];
    }
    FUZZ_CHECK(rejoined == text, input, rejoined);

    std::vector<char> separatorSeq(separator.begin(), separator.end());
    std::vector<char> textSeq(text.begin(), text.end());
    std::vector<std::vector<char>> generic = splitOn(separatorSeq, textSeq);
    FUZZ_CHECK(generic.size() == expected.size(), input, "generic piece count");
    for (size_t i = 0; i < generic.size(); ++i)
        FUZZ_CHECK(std::string(generic[i].begin(), generic[i].end()) == expected[i], input,
                   "generic piece " + std::to_string(i));
    return 0;
}
