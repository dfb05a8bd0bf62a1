// splitWords on arbitrary bytes against a byte-by-byte reference with the
// seven white-space codes written out, and joinWords read back.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "text/text.h"

namespace {

bool referenceWhiteSpace(unsigned char c) {
    return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 160;
}

std::vector<std::string> referenceWords(const std::string& text) {
    std::vector<std::string> words;
    std::string word;
    for (unsigned char c : text) {
        if (referenceWhiteSpace(c)) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += static_cast<char>(c);
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    for (unsigned char c : text)
        FUZZ_CHECK(isWhiteSpace(c) == referenceWhiteSpace(c), text, std::to_string(c));

    std::vector<std::string_view> words = splitWords(text);
    std::vector<std::string> expected = referenceWords(text);
    FUZZ_CHECK(words.size() == expected.size(), text,
               std::to_string(words.size()) + " words, reference " + std::to_string(expected.size()));
    for (size_t i = 0; i < words.size(); ++i)
        FUZZ_CHECK(words[i] == expected[i], text, "word " + std::to_string(i));

    std::string joined = joinWords(words);
    FUZZ_CHECK(splitWords(joined) == words, text, joined);
    size_t lengths = words.empty() ? 0 : words.size() - 1;
    for (std::string_view w : words)
        lengths += w.size();
    FUZZ_CHECK(joined.size() == lengths, text, joined);
    return 0;
}
