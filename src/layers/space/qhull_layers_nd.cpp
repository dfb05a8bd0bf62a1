#include "space/qhull_layers_nd.h"

#include <chrono>
#include <functional>
#include <numeric>

#include "hull/qhull_rows.h"

namespace hullpeel {

std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record) {
    PhaseClock clock;
    const size_t d = rows.dimension;
    std::vector<uint32_t> layerOf(rows.size(), kNoLayer);
    std::vector<uint32_t> left(rows.size());
    std::iota(left.begin(), left.end(), 0u);
    std::vector<double> packed;
    size_t inputLeft = inputCount;
    uint32_t layer = 0;
    // Within a hull too: at 8-d one hull of 2,000 points takes minutes, and
    // the progress call is where a caller stops the run.
    auto lastCall = std::chrono::steady_clock::now();
    std::function<void()> check;
    if (options.progress)
        check = [&] {
            auto now = std::chrono::steady_clock::now();
            if (now - lastCall < std::chrono::milliseconds(100))
                return;
            lastCall = now;
            options.progress({Phase::peeling, layer, inputLeft});
        };
    for (; !left.empty(); ++layer) {
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        packed.clear();
        for (uint32_t i : left)
            packed.insert(packed.end(), rows.row(i), rows.row(i) + d);
        std::vector<uint32_t> found = qhullRowLayer(packed, d, left, layer, check);
        checkLayerFound(found);
        record.visits += left.size();
        for (uint32_t v : found) {
            layerOf[v] = layer;
            inputLeft -= rows.copies[v];
        }
        keepUnpeeled(left, layerOf);
    }
    record.times.layers = layer;
    record.profile.neighboursFrom = layer;
    record.times.peeling = record.profile.plainLoop = clock.lap();
    return layerOf;
}

}  // namespace hullpeel
