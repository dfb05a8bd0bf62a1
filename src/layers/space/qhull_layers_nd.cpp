// Each layer is qhull's hull of the rows left without a witness
// (witnessed_corners.h: the witnesses are exact, so no corner is kept
// out). That is a floating step qhull's loop does not take: on rows so
// near a common hyperplane that qhull's tolerance decides, a smaller
// input can make qhull drop or keep a row its hull of every row left
// would not. With a PartsTuning that takes them, many candidates are
// hulled in parts on the threads first (corners_of_parts.h), qhull's
// vertices of each part going on to qhull's hull of their union: exact
// arithmetic would give that hull's vertices for the candidates' own, and
// in floating point it can differ only where the tolerance decides, as the
// witnesses' smaller input can. The engine's default takes none
// (qhull_layers_nd.h says why).
#include "space/qhull_layers_nd.h"

#include "hull/qhull_rows.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

namespace {

std::vector<double> packedRows(const DistinctRows& rows, std::span<const uint32_t> subset) {
    const size_t d = rows.dimension;
    std::vector<double> packed;
    packed.reserve(subset.size() * d);
    for (uint32_t i : subset)
        packed.insert(packed.end(), rows.row(i), rows.row(i) + d);
    return packed;
}

}  // namespace

std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning, const PartsTuning& partsTuning) {
    const size_t d = rows.dimension;
    return layerByLayer(
        rows, inputCount, options, record,
        witnessedCorners(rows, tuning,
                         [&](std::span<const uint32_t> candidates, uint32_t layer,
                             const std::function<void()>& check) {
                             if (!takesParts(partsTuning, d, candidates.size()))
                                 return qhullRowLayer(packedRows(rows, candidates), d, candidates, layer, check);
                             // A part qhull refuses (flat, or fewer than d + 1 rows) keeps
                             // every row: the union's hull decides them.
                             std::vector<uint32_t> kept = cornersOfParts(
                                 rows, candidates, partsTuning, check,
                                 [&](std::span<const uint32_t> part, const std::function<void()>& partCheck) {
                                     QhullResult result = qhullRowVertices(packedRows(rows, part), d, part, partCheck);
                                     return result.vertices ? std::move(*result.vertices)
                                                            : std::vector<uint32_t>(part.begin(), part.end());
                                 });
                             return qhullRowLayer(packedRows(rows, kept), d, kept, layer, check);
                         }));
}

}  // namespace hullpeel
