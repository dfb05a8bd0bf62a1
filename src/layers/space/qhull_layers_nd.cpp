// Each layer is qhull's hull of the rows left without a witness
// (witnessed_corners.h: the witnesses are exact, so no corner is kept
// out). That is a floating step qhull's loop does not take: on rows so
// near a common hyperplane that qhull's tolerance decides, a smaller
// input can make qhull drop or keep a row its hull of every row left
// would not. (The hull of parts on threads, as the exact engine's
// proposals are made, was slower here: 4-d 10^5 uniform rows, 4.2 s
// against 3.1 s on 15 threads at load 27.)
#include "space/qhull_layers_nd.h"

#include "hull/qhull_rows.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning) {
    const size_t d = rows.dimension;
    std::vector<double> packed;
    return layerByLayer(rows, inputCount, options, record,
                        witnessedCorners(rows, tuning,
                                         [&](std::span<const uint32_t> candidates, uint32_t layer,
                                             const std::function<void()>& check) {
                                             packed.clear();
                                             for (uint32_t i : candidates)
                                                 packed.insert(packed.end(), rows.row(i), rows.row(i) + d);
                                             return qhullRowLayer(packed, d, candidates, layer, check);
                                         }));
}

}  // namespace hullpeel
