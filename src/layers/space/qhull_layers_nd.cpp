#include "space/qhull_layers_nd.h"

#include "hull/qhull_rows.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record) {
    const size_t d = rows.dimension;
    std::vector<double> packed;
    return layerByLayer(rows, inputCount, options, record,
                        [&](std::span<const uint32_t> left, uint32_t layer, const std::function<void()>& check) {
                            packed.clear();
                            for (uint32_t i : left)
                                packed.insert(packed.end(), rows.row(i), rows.row(i) + d);
                            return qhullRowLayer(packed, d, left, layer, check);
                        });
}

}  // namespace hullpeel
