#include "fault_support.h"

#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <utility>

std::string firstVertexLayers(const std::vector<std::string>& texts) {
    auto firstIndex = [&](const std::string& text) {
        return std::find(texts.begin(), texts.end(), text) - texts.begin();
    };
    std::vector<std::pair<long, long>> pairs;
    std::vector<std::string> remaining = texts;
    for (long layer = 0;; ++layer) {
        if (!remaining.empty()) {
            std::string vertex = remaining.front();
            pairs.push_back({firstIndex(vertex), layer});
            std::erase(remaining, vertex);
        }
        if (remaining.size() < 4) {
            for (const std::string& text : remaining)
                pairs.push_back({firstIndex(text), layer + 1});
            break;
        }
    }
    std::sort(pairs.begin(), pairs.end());
    std::string out;
    for (const auto& pair : pairs)
        out += std::to_string(pair.second) + "\n";
    return out;
}

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    size_t start = 0;
    while (start <= dirs.size()) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}
