#include "space/exact_layers_nd.h"

#include <utility>

#include "space/exact_hull_nd.h"
#include "space/hull_lookahead.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

namespace {

// The candidates' certified hull, of many candidates as the hull of their
// parts' corners (corners_of_parts.h: the same hull). A guess made for that
// hull would be for the union's rows, not the next layer's, so it takes
// none, and drops one made for it.
CertifiedHullNd candidatesHull(const DistinctRows& rows, std::span<const uint32_t> candidates,
                               const std::function<void()>& check, HullLookahead& lookahead,
                               const PartsTuning& partsTuning) {
    if (!takesParts(partsTuning, rows.dimension, candidates.size()))
        return certifiedHullNd(rows.coordinates, rows.dimension, candidates, check, &lookahead);
    lookahead.next.reset();
    const std::vector<uint32_t> kept =
        cornersOfParts(rows, candidates, partsTuning, check,
                       [&](std::span<const uint32_t> part, const std::function<void()>& partCheck) {
                           return certifiedHullNd(rows.coordinates, rows.dimension, part, partCheck).vertices;
                       });
    return certifiedHullNd(rows.coordinates, rows.dimension, kept, check);
}

}  // namespace

std::vector<uint32_t> exactLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning,
                                    std::vector<CertifiedHullNd>* kept, const LpCornerTuning& lpTuning,
                                    const PartsTuning& partsTuning) {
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
                                             CertifiedHullNd hull =
                                                 candidatesHull(rows, candidates, check, lookahead, partsTuning);
                                             if (!kept)
                                                 return std::move(hull.vertices);
                                             kept->push_back(std::move(hull));
                                             return kept->back().vertices;
                                         }));
}

}  // namespace hullpeel
