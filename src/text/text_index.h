// A hash index from texts to the position of their first occurrence in a
// list, open addressing over one flat array of 8-byte slots. The reason is
// memory: a std::unordered_map of views costs about 40 bytes and one
// allocation per entry, which at millions of points outweighs the point
// texts themselves; here an entry is one slot, and a lookup touches one or
// two of them.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>
#include <string_view>
#include <vector>

inline uint64_t hashText(std::string_view s) {
    uint64_t h = 0x9E3779B97F4A7C15ull ^ s.size();
    const char* p = s.data();
    size_t n = s.size();
    for (; n >= 8; p += 8, n -= 8) {
        uint64_t w;
        std::memcpy(&w, p, 8);
        h = (h ^ w) * 0xBF58476D1CE4E5B9ull;
        h ^= h >> 31;
    }
    uint64_t w = 0;
    std::memcpy(&w, p, n);
    h = (h ^ w) * 0x94D049BB133111EBull;
    return h ^ (h >> 29);
}

// `Texts` is any list with size() and operator[] giving string_view.
template <class Texts>
struct TextIndex {
    // Indexes every element of `texts`, which must outlive the index; of
    // equal texts the first one is kept.
    explicit TextIndex(const Texts& indexed) : texts(indexed) {
        size_t capacity = 16;
        while (capacity < texts.size() + texts.size() / 2 + 1)
            capacity *= 2;
        slots.assign(capacity, 0);
        mask = capacity - 1;
        for (size_t i = 0; i < texts.size(); ++i) {
            std::string_view text = texts[i];
            uint64_t h = hashText(text);
            size_t at = probe(text, h);
            if (slots[at] == 0)
                slots[at] = (h & kHashBits) | (i + 1);
        }
    }

    std::optional<uint32_t> find(std::string_view text) const {
        uint64_t slot = slots[probe(text, hashText(text))];
        if (slot == 0)
            return std::nullopt;
        return static_cast<uint32_t>((slot & kIndexBits) - 1);
    }

    bool contains(std::string_view text) const { return find(text).has_value(); }

private:
    // Slot layout: high 32 bits of the hash, then index + 1 (0 is empty).
    static constexpr uint64_t kHashBits = 0xFFFFFFFF00000000ull;
    static constexpr uint64_t kIndexBits = 0x00000000FFFFFFFFull;

    // The slot holding `text`, or the empty slot where it would go.
    size_t probe(std::string_view text, uint64_t h) const {
        for (size_t at = (h ^ (h >> 32)) & mask;; at = (at + 1) & mask) {
            uint64_t slot = slots[at];
            if (slot == 0)
                return at;
            if ((slot & kHashBits) == (h & kHashBits) &&
                texts[(slot & kIndexBits) - 1] == text)
                return at;
        }
    }

    const Texts& texts;
    std::vector<uint64_t> slots;
    size_t mask = 0;
};
