/*
 * Predicts the tool's output by peeling the texts themselves, then sorts by first position to
 * restore input order.
 */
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
        // An empty input has no front to take.
        if (!remaining.empty()) {
            std::string vertex = remaining.front();
            pairs.push_back({firstIndex(vertex), layer});
            std::erase(remaining, vertex);
        }
        // Five distinct texts give 0, 1, 2, 2, 2: three remain after the second pass and share the
        // next layer.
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

