// Convex layers in 4 to 8 dimensions by the qhull library, the plain loop:
// each layer is qhull's vertices of the hull of every row left, but for
// the rows an exact witness keeps out (witnessed_corners.h).
//
// Why not the candidates over a Delaunay triangulation, as in the plane
// and in space: a d-dimensional triangulation has far more simplices per
// point (about 30 in 4-d) and costs far more than the loop it would
// shorten. At 10^5 uniform points in the 4-d cube, qhull's Delaunay
// triangulation alone took 14.4 s, the whole loop (56 layers) 1.6 s, and
// from 5 to 8 dimensions the triangulation alone 13 to 18 times the loop
// (bench/layers-2d-results.md): the loop's layers are few there, where
// most points of a remainder are on its hull.
#pragma once

#include <cstdint>
#include <vector>

#include "base/route_kit.h"
#include "hullpeel/layer_types.h"
#include "points/distinct_rows.h"
#include "space/corners_of_parts.h"
#include "space/witnessed_corners.h"

namespace hullpeel {

// The layer of each distinct row of `rows`; a remainder qhull refuses
// throws QhullRefusal naming its layer, and fewer rows left than qhull can
// hull are decided as qhull_rows.h says. Fills `record` but for `merging`.
// `partsTuning` may have many candidates hulled in parts on the threads
// first (corners_of_parts.h); the engine's default hulls each layer whole,
// on one thread: qhull's time goes to the facets it makes, which the union
// of the parts' vertices has as many of as the candidates, and the parts'
// own facets come on top (4 threads, load 5 to 10, layers identical:
// 4-d 10^5 uniform six decimals 4.7 s in parts against 3.0 s whole,
// Gaussian 3.1 s against 2.7 s; 5-d 10^5 uniform 29.9 s against 28.3 s).
inline constexpr PartsTuning kWholeQhullLayers{.from = ~size_t{0}};
std::vector<uint32_t> qhullLayersNd(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                    RunRecord& record, const WitnessTuning& tuning = {},
                                    const PartsTuning& partsTuning = kWholeQhullLayers);

}  // namespace hullpeel
