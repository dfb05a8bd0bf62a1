// Text and sequence rules of the tool. Texts are bytes: a character is a
// code from 0 to 255, nothing is decoded, trimmed or translated.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/failure.h"

// Lines end at a line feed only; a final line feed starts no further line.
std::vector<std::string_view> splitLines(std::string_view text);
// Every line followed by one line feed, the last one included.
std::string joinLines(const std::vector<std::string_view>& lines);

// Exactly tab, line feed, vertical tab, form feed, carriage return, space
// and the no-break space (160).
inline bool isWhiteSpace(unsigned char c) {
    return (c >= 9 && c <= 13) || c == 32 || c == 160;
}

// The next word of `text` at or after `pos`, which is moved past it; an
// empty view when no word is left.
inline std::string_view nextWord(std::string_view text, size_t& pos) {
    size_t n = text.size();
    while (pos < n && isWhiteSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    size_t start = pos;
    while (pos < n && !isWhiteSpace(static_cast<unsigned char>(text[pos])))
        ++pos;
    return text.substr(start, pos - start);
}

std::vector<std::string_view> splitWords(std::string_view text);
// One space between neighbours, nothing collapsed.
std::string joinWords(const std::vector<std::string_view>& words);

// Decimal, no leading zeros, "-" before a negative value.
std::string formatInt(int32_t value);
std::string formatInteger(int64_t value);
// Appends the decimal digits of `value` to `out` without a temporary.
void appendInteger(std::string& out, int64_t value);

template <class T>
std::vector<T> dropFirst(const std::vector<T>& items) {
    if (items.empty())
        throw ErrorCall{"Prelude.tail: empty list"};
    return std::vector<T>(items.begin() + 1, items.end());
}

// A negative position is refused before the sequence is looked at.
inline void checkPosition(int64_t position, size_t size) {
    if (position < 0)
        throw ErrorCall{"Prelude.(!!): negative index\n"};
    if (static_cast<uint64_t>(position) >= size)
        throw ErrorCall{"Prelude.(!!): index too large\n"};
}

template <class T>
const T& elementAt(const std::vector<T>& items, int64_t position) {
    checkPosition(position, items.size());
    return items[static_cast<size_t>(position)];
}

template <class T>
T requireValue(const std::optional<T>& value) {
    if (!value)
        throw ErrorCall{"Maybe.fromJust: Nothing"};
    return *value;
}

template <class T, class Seq>
std::optional<int32_t> firstIndexOf(const T& value, const Seq& items) {
    int32_t i = 0;
    for (const auto& item : items) {
        if (item == value)
            return i;
        ++i;
    }
    return std::nullopt;
}

template <class T, class Seq>
bool notMember(const T& value, const Seq& items) {
    return !firstIndexOf(value, items).has_value();
}

// Stable; pairs compare by first component, then by second.
template <class T>
std::vector<T> sortAscending(std::vector<T> items) {
    std::stable_sort(items.begin(), items.end());
    return items;
}

// Keeps the first occurrence of every value, in order. Quadratic, which is
// fine for its only inputs (short lists); hot paths use hash sets.
template <class T>
std::vector<T> uniqueInOrder(const std::vector<T>& items) {
    std::vector<T> out;
    for (const T& item : items)
        if (std::find(out.begin(), out.end(), item) == out.end())
            out.push_back(item);
    return out;
}
