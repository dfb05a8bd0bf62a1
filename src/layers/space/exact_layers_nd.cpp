#include "space/exact_layers_nd.h"

#include <utility>

#include "space/exact_hull_nd.h"
#include "space/hull_lookahead.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

std::vector<uint32_t> exactLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning,
                                    std::vector<CertifiedHullNd>* kept, const LpCornerTuning& lpTuning) {
    // The rows a witness keeps out change neither the hull's corners nor
    // its facets: the hull kept is that of every row left.
    HullLookahead lookahead;
    return layerByLayer(rows, inputCount, options, record,
                        witnessedCorners(rows, tuning,
                                         [&](std::span<const uint32_t> candidates, uint32_t,
                                             const std::function<void()>& check) {
                                             auto hullCorners = [&](std::span<const uint32_t> subset) {
                                                 return certifiedHullNd(rows.coordinates, rows.dimension, subset,
                                                                        check)
                                                     .vertices;
                                             };
                                             // The depth needs each layer's hull, not its corners alone.
                                             if (!kept && takesLpCorners(lpTuning, rows.dimension, candidates.size()))
                                                 return lpCorners(rows, candidates, lpTuning, check, hullCorners);
                                             CertifiedHullNd hull = certifiedHullNd(
                                                 rows.coordinates, rows.dimension, candidates, check, &lookahead);
                                             if (!kept)
                                                 return std::move(hull.vertices);
                                             kept->push_back(std::move(hull));
                                             return kept->back().vertices;
                                         }));
}

}  // namespace hullpeel
