// Plain definitions of the text rules, for the fuzz targets and unit tests
// to hold the tool's faster forms against: lines cut at line feeds, words
// cut at the seven white-space codes, and splitOn as its recursive
// definition.
#pragma once

#include <string>
#include <string_view>
#include <vector>

// A final line feed starts no further line.
inline std::vector<std::string_view> referenceLines(std::string_view text) {
    std::vector<std::string_view> lines;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string_view::npos)
            end = text.size();
        lines.push_back(text.substr(pos, end - pos));
        pos = end + 1;
    }
    return lines;
}

// Any list of lines with size() and operator[] (TextLines) as views.
template <class Lines>
std::vector<std::string_view> viewsOf(const Lines& lines) {
    std::vector<std::string_view> out;
    for (size_t i = 0; i < lines.size(); ++i)
        out.push_back(lines[i]);
    return out;
}

inline bool referenceWhiteSpace(unsigned char c) {
    return c == 9 || c == 10 || c == 11 || c == 12 || c == 13 || c == 32 || c == 160;
}

inline std::vector<std::string> referenceWords(std::string_view text) {
    std::vector<std::string> words;
    std::string word;
    for (char ch : text) {
        if (referenceWhiteSpace(static_cast<unsigned char>(ch))) {
            if (!word.empty())
                words.push_back(word);
            word.clear();
        } else {
            word += ch;
        }
    }
    if (!word.empty())
        words.push_back(word);
    return words;
}

// The pieces before and after the leftmost occurrence, the rest split again.
inline std::vector<std::string> referenceSplitOn(const std::string& separator, const std::string& text) {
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

// A point-file row's point text by the definition: its fields after the
// first, joined by single blanks.
inline std::string referencePointText(const std::string& row) {
    std::vector<std::string> fields = referenceSplitOn(",", row);
    std::string text;
    for (size_t i = 1; i < fields.size(); ++i) {
        if (i > 1)
            text += ' ';
        text += fields[i];
    }
    return text;
}
