#include "space/qhull_layers_nd.h"

#include <chrono>
#include <limits>
#include <numeric>

#include "hull/qhull_rows.h"

namespace hullpeel {

namespace {

constexpr uint32_t kNoLayer = std::numeric_limits<uint32_t>::max();

}  // namespace

std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunTimes& times) {
    auto start = std::chrono::steady_clock::now();
    const size_t d = rows.dimension;
    std::vector<uint32_t> layerOf(rows.size(), kNoLayer);
    std::vector<uint32_t> left(rows.size());
    std::iota(left.begin(), left.end(), 0u);
    std::vector<double> packed;
    size_t visits = 0, inputLeft = inputCount;
    uint32_t layer = 0;
    for (; !left.empty(); ++layer) {
        if (options.progress)
            options.progress({Phase::peeling, layer, inputLeft});
        packed.clear();
        for (uint32_t i : left)
            packed.insert(packed.end(), rows.row(i), rows.row(i) + d);
        std::vector<uint32_t> found = qhullRowLayer(packed, d, left, layer);
        if (found.empty())
            throw std::logic_error("convexLayers: a layer without points");
        visits += left.size();
        for (uint32_t v : found) {
            layerOf[v] = layer;
            inputLeft -= rows.copies[v];
        }
        size_t kept = 0;
        for (uint32_t i : left)
            if (layerOf[i] == kNoLayer)
                left[kept++] = i;
        left.resize(kept);
    }
    times.layers = layer;
    times.rowsFrom = layer;
    times.peeling = times.plainLoop =
        std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    times.candidateVisitsPerPoint = rows.size() ? double(visits) / double(rows.size()) : 0.0;
    return layerOf;
}

}  // namespace hullpeel
