// Each layer is qhull's hull of the rows left without a witness
// (witnessed_corners.h: the witnesses are exact, so no corner is kept
// out), from 8,192 such rows in 4 to 6 dimensions by the hull of parts on
// threads and then the hull of what the parts keep, as the exact engine's
// proposals are made. Both are floating steps qhull's loop does not
// take: on rows so near a common hyperplane that qhull's tolerance
// decides, a part's hull or a smaller input can make qhull drop or keep
// a row its hull of every row left would not.
#include "space/qhull_layers_nd.h"

#include <algorithm>

#include "hull/qhull_rows.h"
#include "space/layer_by_layer.h"
#include "space/witnessed_corners.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

constexpr size_t kPartsFrom = 8192;
constexpr size_t kRowsPerPart = 4096;

std::vector<double> packedRows(const DistinctRows& rows, std::span<const uint32_t> subset) {
    std::vector<double> packed;
    packed.reserve(subset.size() * rows.dimension);
    for (uint32_t i : subset)
        packed.insert(packed.end(), rows.row(i), rows.row(i) + rows.dimension);
    return packed;
}

// The rows the parts' hulls keep, or `candidates` when parts would not pay.
std::vector<uint32_t> partsKeep(const DistinctRows& rows, std::span<const uint32_t> candidates) {
    // The size first: asking for the pool's threads starts the pool,
    // which a small run never does (threads/small_runs.h).
    if (candidates.size() < kPartsFrom || rows.dimension > 6)
        return {candidates.begin(), candidates.end()};
    const unsigned threads = poolConcurrency();
    if (threads < 2)
        return {candidates.begin(), candidates.end()};
    const size_t count = std::min<size_t>(size_t{threads} * 2, candidates.size() / kRowsPerPart);
    std::vector<std::vector<uint32_t>> kept(count);
    forOnPool(size_t{0}, count, [&](size_t part) {
        std::vector<uint32_t> subset;
        for (size_t p = part; p < candidates.size(); p += count)
            subset.push_back(candidates[p]);
        QhullResult result = qhullRowVertices(packedRows(rows, subset), rows.dimension, subset);
        kept[part] = result.vertices ? std::move(*result.vertices) : std::move(subset);
    });
    std::vector<uint32_t> joined;
    for (auto& part : kept)
        joined.insert(joined.end(), part.begin(), part.end());
    std::sort(joined.begin(), joined.end());
    return joined;
}

}  // namespace

std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record) {
    return layerByLayer(rows, inputCount, options, record,
                        witnessedCorners(rows, {},
                                         [&](std::span<const uint32_t> candidates, uint32_t layer,
                                             const std::function<void()>& check) {
                                             std::vector<uint32_t> kept = partsKeep(rows, candidates);
                                             return qhullRowLayer(packedRows(rows, kept), rows.dimension, kept,
                                                                  layer, check);
                                         }));
}

}  // namespace hullpeel
