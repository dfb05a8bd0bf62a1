/*
 * Builds each layer's closed region as the hull of its own rows and the next layer's, then
 * corrects the regions from the innermost outwards. The first pass treats the layers
 * independently; the second must run in order, since a region may be rebuilt from the corners of
 * the one inside it.
 */
#include "queries/layer_regions_nd.h"

#include <algorithm>
#include <iterator>

#include "threads/own_threads.h"

namespace hullpeel {

namespace {

std::vector<uint32_t> joined(const std::vector<uint32_t>& a, const std::vector<uint32_t>& b) {
    std::vector<uint32_t> both;
    both.reserve(a.size() + b.size());
    std::set_union(a.begin(), a.end(), b.begin(), b.end(), std::back_inserter(both));
    return both;
}

// Whether every corner of `hull` is among `own` (both increasing).
bool cornersAmong(const CertifiedHullNd& hull, const std::vector<uint32_t>& own) {
    return std::includes(own.begin(), own.end(), hull.vertices.begin(), hull.vertices.end());
}

}  // namespace

std::vector<CertifiedHullNd> layerRegionsNd(const DistinctRows& rows, const std::vector<std::vector<uint32_t>>& members,
                                            unsigned threads, const std::function<void()>& tick) {
    const size_t layerCount = members.empty() ? 0 : members.size() - 1;
    std::vector<CertifiedHullNd> regions(layerCount);
    std::vector<size_t> sizes(layerCount);
    for (size_t k = 0; k < layerCount; ++k)
        sizes[k] = members[k].size() + members[k + 1].size();
    runLargestFirst(
        sizes, threads,
        [&](uint32_t k) {
            regions[k] = certifiedHullNd(rows.coordinates, rows.dimension, joined(members[k], members[k + 1]));
        },
        tick);
    // ownCorners: conv(L_{k+1}) = conv(R_{k+1}); the rows after the last
    // counted layer are a region of their own.
    bool ownCorners = true;
    for (size_t k = layerCount; k-- > 0;) {
        // Region k + 1 has a corner outside its own layer's rows, so those rows may have given
        // region k too little; region k + 1 is already final here. The innermost layer skips this
        // because ownCorners starts true, which keeps k + 1 in range.
        if (!ownCorners) {
            tick();
            regions[k] = certifiedHullNd(rows.coordinates, rows.dimension, joined(members[k], regions[k + 1].vertices));
        }
        ownCorners = cornersAmong(regions[k], members[k]);
    }
    return regions;
}

}  // namespace hullpeel
