// Cutting a sequence at every occurrence of a separator sequence.
#pragma once

#include <algorithm>
#include <string_view>
#include <vector>

// The pieces between the occurrences of `separator` in `text`, found left to
// right without overlap; empty pieces are kept, so joining the pieces with
// the separator gives the text back. An empty separator matches nowhere and
// gives the whole text as the single piece, which keeps that rule true.
template <class T>
std::vector<std::vector<T>> splitOn(const std::vector<T>& separator, const std::vector<T>& text) {
    std::vector<std::vector<T>> pieces;
    auto start = text.begin();
    if (!separator.empty()) {
        for (auto hit = std::search(start, text.end(), separator.begin(), separator.end());
             hit != text.end();
             hit = std::search(start, text.end(), separator.begin(), separator.end())) {
            pieces.emplace_back(start, hit);
            start = hit + static_cast<std::ptrdiff_t>(separator.size());
        }
    }
    pieces.emplace_back(start, text.end());
    return pieces;
}

// The same for texts, giving views into `text`.
inline std::vector<std::string_view> splitOn(std::string_view separator, std::string_view text) {
    std::vector<std::string_view> pieces;
    size_t start = 0;
    if (!separator.empty()) {
        for (size_t hit = text.find(separator); hit != std::string_view::npos;
             hit = text.find(separator, start)) {
            pieces.push_back(text.substr(start, hit - start));
            start = hit + separator.size();
        }
    }
    pieces.push_back(text.substr(start));
    return pieces;
}
