// The regions the 4-8-d depth counts when the peel kept no hulls (the
// qhull engine): region k is conv(R_k), R_k the rows left when layer k
// was peeled (layer k's rows and every later row). conv(layer k's rows)
// is not always that: where qhull's tolerance leaves a true corner out of
// its layer, the corner lies outside its own layer's hull. Since
// R_k = L_k + R_{k+1} (L_k the rows of layer k),
//   conv(R_k) = conv(L_k + corners of conv(R_{k+1})),
// and where conv(L_{k+1}) = conv(R_{k+1}) (the corners of conv(R_{k+1})
// are all in L_{k+1}, the usual case) that is conv(L_k + L_{k+1}). So the
// hulls of L_k + L_{k+1} are made at once on threads, and only below a
// layer whose corners are not all its own is a hull made again, one after
// the other, from the corners of the region after it.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include "points/distinct_rows.h"
#include "space/exact_hull_nd.h"

namespace hullpeel {

// `members[k]`: the distinct rows of layer k, increasing, for every
// counted layer k and one more last (rows in every region and no layer of
// their own, e.g. ddalpha's last remainder; may be empty). The result:
// the certified hull of R_k for every counted layer. `tick` is called on
// this thread at least every 0.2 s; its exception stops the work.
std::vector<CertifiedHullNd> layerRegionsNd(const DistinctRows& rows, const std::vector<std::vector<uint32_t>>& members,
                                            unsigned threads, const std::function<void()>& tick);

}  // namespace hullpeel
