// The layers found so far: (point index, layer) pairs in the order found.
// Points are told apart by their text, so every copy of a text counts under
// the index of its first copy.
#pragma once

#include <cstdint>
#include <string_view>
#include <vector>

#include "peel/point_table.h"

struct LayerPair {
    int32_t pointIndex;
    int64_t layer;
    bool operator==(const LayerPair&) const = default;
    auto operator<=>(const LayerPair&) const = default;
};
using LayerAssignment = std::vector<LayerPair>;

// One pair per text, in order: the text's first position in the point
// table, and `layer`. A text that is no point of the table fails with
// "Maybe.fromJust: Nothing".
void appendLayer(LayerAssignment& out, const std::vector<std::string_view>& texts,
                 int64_t layer, const PointTable& points);
