// The tool's word reader (nextWord) on arbitrary bytes against a
// byte-by-byte reference with the seven white-space codes written out, and
// the words joined by single blanks read back.
#include <cstdint>
#include <string>
#include <vector>

#include "fuzz_check.h"
#include "support/reference_text.h"
#include "text/text.h"

namespace {

// An empty word is the end signal, and nextWord moves pos along between calls. The views are
// compared by content later, but they point into `text`, which must outlive them.
std::vector<std::string_view> wordsOf(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    for (std::string_view w = nextWord(text, pos); !w.empty(); w = nextWord(text, pos))
        words.push_back(w);
    return words;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // Classification is compared per byte first, so a wrong code is reported as its number rather
    // than as a shifted word.
    for (unsigned char c : text)
        FUZZ_CHECK(isWhiteSpace(c) == referenceWhiteSpace(c), text, std::to_string(c));

    std::vector<std::string_view> words = wordsOf(text);
    std::vector<std::string> expected = referenceWords(text);
    FUZZ_CHECK(words.size() == expected.size(), text,
               std::to_string(words.size()) + " words, reference " + std::to_string(expected.size()));
    for (size_t i = 0; i < words.size(); ++i)
        FUZZ_CHECK(words[i] == expected[i], text, "word " + std::to_string(i));

    // Words hold no white space, so joining them with blanks and splitting again must give the
    // same list, whatever separated them before.
    std::string joined;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            joined += ' ';
        joined += words[i];
    }
    FUZZ_CHECK(wordsOf(joined) == words, text, joined);
    // n words need n - 1 blanks, and the empty case is kept apart because 0 - 1 would wrap. "ab"
    // and "c" give 1 + 3 = 4.
    size_t lengths = words.empty() ? 0 : words.size() - 1;
    for (std::string_view w : words)
        lengths += w.size();
    FUZZ_CHECK(joined.size() == lengths, text, joined);
    return 0;
}
