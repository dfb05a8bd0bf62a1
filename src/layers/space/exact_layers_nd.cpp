#include "space/exact_layers_nd.h"

#include "space/exact_hull_nd.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

std::vector<uint32_t> exactLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning) {
    return layerByLayer(rows, inputCount, options, record,
                        witnessedCorners(rows, tuning,
                                         [&](std::span<const uint32_t> candidates, uint32_t,
                                             const std::function<void()>& check) {
                                             return certifiedHullNd(rows.coordinates, rows.dimension, candidates,
                                                                    check)
                                                 .vertices;
                                         }));
}

}  // namespace hullpeel
