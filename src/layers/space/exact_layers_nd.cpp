#include "space/exact_layers_nd.h"

#include <utility>

#include "space/layer_by_layer.h"

namespace hullpeel {

std::vector<uint32_t> exactLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, std::vector<CertifiedHullNd>* kept) {
    return layerByLayer(rows, inputCount, options, record,
                        [&](std::span<const uint32_t> left, uint32_t, const std::function<void()>& check) {
                            CertifiedHullNd hull = certifiedHullNd(rows.coordinates, rows.dimension, left, check);
                            if (!kept)
                                return std::move(hull.vertices);
                            kept->push_back(std::move(hull));
                            return kept->back().vertices;
                        });
}

}  // namespace hullpeel
