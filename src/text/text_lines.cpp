#include "text/text_lines.h"

#include <bit>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// Line feeds are found sixteen bytes at a time with SSE2 (part of every
// x86-64) and eight at a time elsewhere: a pass text holds millions of
// short lines, and a library search per line costs more than the line.
constexpr uint64_t kOnes = 0x0101010101010101ull;
constexpr uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
constexpr uint64_t kHigh = 0x8080808080808080ull;

// The high bit of every byte of `word` that is a line feed, and no other
// bit (exact: no carry crosses from one byte into the next).
inline uint64_t lineFeedBits(uint64_t word) {
    uint64_t x = word ^ (kOnes * '\n');
    return ~(((x & kLow7) + kLow7) | x) & kHigh;
}

// Number of bytes marked by lineFeedBits, without a popcount instruction
// (not in the baseline x86-64 set): each byte holds 0 or 1, and the
// multiplication adds them all into the top byte.
inline size_t markedBytes(uint64_t bits) {
    return static_cast<size_t>(((bits >> 7) * kOnes) >> 56);
}

// The eight bytes at `p`, or the `n` left there padded with zeros (which
// are no line feeds). A fixed size keeps the full words a plain load.
inline uint64_t loadWord(const char* p, size_t n) {
    uint64_t word = 0;
    if (n >= 8)
        std::memcpy(&word, p, 8);
    else
        std::memcpy(&word, p, n);
    return word;
}

// Calls `visit(position)` for every line feed of text[from, end).
template <class Visit>
void forEachLineFeed(std::string_view text, size_t from, Visit visit) {
    const char* data = text.data();
    size_t size = text.size();
    size_t at = from;
#if defined(__SSE2__)
    const __m128i lineFeed = _mm_set1_epi8('\n');
    for (; at + 16 <= size; at += 16) {
        __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
        for (unsigned bits = static_cast<unsigned>(
                 _mm_movemask_epi8(_mm_cmpeq_epi8(block, lineFeed)));
             bits != 0; bits &= bits - 1)
            visit(at + static_cast<size_t>(std::countr_zero(bits)));
    }
#endif
    for (; at < size; at += 8) {
        for (uint64_t bits = lineFeedBits(loadWord(data + at, size - at)); bits != 0;
             bits &= bits - 1)
            visit(at + static_cast<size_t>(std::countr_zero(bits)) / 8);
    }
}

size_t countLineFeeds(std::string_view text, size_t from) {
    const char* data = text.data();
    size_t size = text.size();
    size_t count = 0;
    size_t at = from;
#if defined(__SSE2__)
    // Each byte lane counts up to 255 hits before the lanes are summed.
    const __m128i lineFeed = _mm_set1_epi8('\n');
    while (at + 16 <= size) {
        size_t blocks = (size - at) / 16;
        if (blocks > 255)
            blocks = 255;
        __m128i lanes = _mm_setzero_si128();
        for (size_t b = 0; b < blocks; ++b, at += 16) {
            __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + at));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(block, lineFeed));
        }
        __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<size_t>(_mm_cvtsi128_si64(sums)) +
                 static_cast<size_t>(_mm_cvtsi128_si64(_mm_unpackhi_epi64(sums, sums)));
    }
#endif
    for (; at + 8 <= size; at += 8)
        count += markedBytes(lineFeedBits(loadWord(data + at, 8)));
    if (at < size)
        count += markedBytes(lineFeedBits(loadWord(data + at, size - at)));
    return count;
}

}  // namespace

size_t skipLineFeeds(std::string_view text, size_t& count) {
    const char* data = text.data();
    size_t size = text.size();
    size_t at = 0;
    // Whole blocks whose line feeds are all skipped are only counted.
    constexpr size_t kBlock = 4096;
    while (count > 0 && at + kBlock <= size) {
        size_t feeds = countLineFeeds(text.substr(0, at + kBlock), at);
        if (feeds >= count)
            break;
        count -= feeds;
        at += kBlock;
    }
    for (; count > 0 && at < size; at += 8) {
        for (uint64_t bits = lineFeedBits(loadWord(data + at, size - at)); bits != 0;
             bits &= bits - 1) {
            if (--count == 0)
                return at + static_cast<size_t>(std::countr_zero(bits)) / 8 + 1;
        }
    }
    return count == 0 ? at : size;
}

TextLines indexLines(std::string_view text, size_t skip) {
    size_t pos = skipLineFeeds(text, skip);
    TextLines lines;
    lines.text = text;
    lines.starts.clear();
    if (skip > 0) {
        // Fewer lines than `skip`: an unterminated last line goes with them.
        lines.starts.push_back(static_cast<uint32_t>(text.size()));
        return lines;
    }
    if (pos >= text.size()) {
        lines.starts.push_back(static_cast<uint32_t>(pos));
        return lines;
    }
    // Counted first, so the offsets take exactly their room.
    lines.starts.resize(countLineFeeds(text, pos) + 2);
    uint32_t* out = lines.starts.data();
    *out++ = static_cast<uint32_t>(pos);
    forEachLineFeed(text, pos, [&](size_t feed) { *out++ = static_cast<uint32_t>(feed + 1); });
    if (text.back() != '\n')
        *out++ = static_cast<uint32_t>(text.size() + 1);
    lines.starts.resize(static_cast<size_t>(out - lines.starts.data()));
    return lines;
}

size_t countLines(std::string_view text) {
    if (text.empty())
        return 0;
    return countLineFeeds(text, 0) + (text.back() != '\n' ? 1 : 0);
}
