/*
 * Looks up hull vertex texts in the point table and appends their indices, paired with one layer,
 * to the caller's list.
 */
#include "peel/layer_assignment.h"

#include "base/failures.h"

void appendLayer(LayerAssignment& out, const std::vector<std::string_view>& texts,
                 int64_t layer, const PointTable& points) {
    for (std::string_view text : texts) {
        std::optional<uint32_t> index = findPoint(points, text);
        // Pairs appended before the missing text stay in `out`.
        if (!index)
            throw missingPoint();
        out.push_back({static_cast<int32_t>(*index), layer});
    }
}
