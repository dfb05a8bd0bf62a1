#include "text/text.h"

#include <charconv>
#include <cstring>

std::vector<std::string_view> splitLines(std::string_view text) {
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

std::string joinLines(const std::vector<std::string_view>& lines) {
    size_t size = 0;
    for (std::string_view line : lines)
        size += line.size() + 1;
    std::string text;
    text.reserve(size);
    for (std::string_view line : lines) {
        text += line;
        text += '\n';
    }
    return text;
}

std::vector<std::string_view> splitWords(std::string_view text) {
    std::vector<std::string_view> words;
    size_t pos = 0;
    for (std::string_view w = nextWord(text, pos); !w.empty(); w = nextWord(text, pos))
        words.push_back(w);
    return words;
}

std::string joinWords(const std::vector<std::string_view>& words) {
    std::string text;
    for (size_t i = 0; i < words.size(); ++i) {
        if (i > 0)
            text += ' ';
        text += words[i];
    }
    return text;
}

void appendInteger(std::string& out, int64_t value) {
    char digits[24];
    auto result = std::to_chars(digits, digits + sizeof digits, value);
    out.append(digits, result.ptr);
}

std::string formatInteger(int64_t value) {
    std::string text;
    appendInteger(text, value);
    return text;
}

std::string formatInt(int32_t value) {
    return formatInteger(value);
}
