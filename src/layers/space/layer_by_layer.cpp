/*
 * Peels the rows layer by layer: the callback names the corners of the rows left, which take the
 * current layer's number and drop out, until none remain.
 */
#include "space/layer_by_layer.h"

#include <numeric>

namespace hullpeel {

std::vector<uint32_t> layerByLayer(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                   RunRecord& record, const LayerCorners& cornersOf) {
    PhaseClock clock;
    std::vector<uint32_t> layerOf(rows.size(), kNoLayer);
    std::vector<uint32_t> left(rows.size());
    std::iota(left.begin(), left.end(), 0u);
    size_t inputLeft = inputCount;
    uint32_t layer = 0;
    // Within a hull too (base/route_kit.h).
    std::function<void()> check = throttledPeelingCheck(options, layer, inputLeft);
    for (; !left.empty(); ++layer) {
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        std::vector<uint32_t> found = cornersOf(left, layer, check, record);
        checkLayerFound(found);
        for (uint32_t v : found) {
            layerOf[v] = layer;
            // Counts input points, not distinct rows: a row with 3 copies takes off 3.
            inputLeft -= rows.copies[v];
        }
        keepUnpeeled(left, layerOf);
    }
    // The loop has already stepped past the last layer, so layers 0 to 2 give 3.
    record.times.layers = layer;
    record.profile.neighboursFrom = layer;
    record.times.peeling = record.profile.plainLoop = clock.lap();
    return layerOf;
}

}  // namespace hullpeel
