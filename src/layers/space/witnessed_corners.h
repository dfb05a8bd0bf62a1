// A layer's corners found among the rows left without a witness: rows in
// a simplex of their nearest rows (neighbour_simplices.h) or in one of
// the witness cover (witness_cover.h) are kept out. The cover is made
// from a deep set (deep_sample.h) a few layers inside the rows left, so
// that a layer's hull sees about the next few layers' rows; it is made
// again, for the rows without a witness, when peeled simplices have
// brought back as many rows as it kept out. The rows without a witness
// have the hull of all rows left, so the corners are the same; a flat
// remainder's frame is chosen among them (the same flat, perhaps other
// frame rows).
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "points/distinct_rows.h"
#include "space/layer_by_layer.h"

namespace hullpeel {

// When and how deep the rows left are witnessed (the defaults are the
// engines'; tests make small sets take the same path).
struct WitnessTuning {
    // Fewer rows without a witness are hulled as they are: a cover costs
    // more than it saves below (4-d uniform cube, one thread: 10^4 rows
    // 0.72 s with covers from 4,096 rows against 0.55 s without; 10^5
    // rows 5.7 s against 6.6 s).
    size_t from = 32768;
    // The sample a deep set is peeled from, and how far in: about this
    // many of the last layer's rows outside it; the first layer, this
    // share of the rows.
    size_t sampleSize = 4096;
    double layersAhead = 6;
    double firstShare = 0.2;
    // Up to this dimension: from 5 dimensions on a layer's hull costs what
    // its many corners cost, whatever else it is handed, and the cover's
    // own hulls are dearer (5-d, 10^4 rows, one thread: 3.6 s with covers
    // against 2.5 s without; 10^5 rows no faster).
    size_t upToDimension = 4;
    // When set, counts the witnesses given over the run (for tests).
    size_t* witnessesGiven = nullptr;
    // Simplices of each row's nearest rows (neighbour_simplices.h), for
    // sets of this many rows and more (4-d, 10^3 uniform rows: 10 ms
    // dearer; 10^4 as fast; 5-d 10^4 0.62 s to 0.53 s, one thread), up to
    // this dimension (6-d 2 * 10^4 rows as fast; 7-d 2,000 and 8-d 1,000
    // rows, whose rows are mostly corners, some 20 ms dearer), from this
    // many nearest rows (4-d, 10^5 uniform rows: 16 nearest left 3.3 rows
    // hulled a row, 24 left 2.3, 32 left 1.9 but their searches cost more
    // than they saved, on one thread and on 15).
    size_t simplicesFrom = 64;
    size_t simplicesUpToDimension = 6;
    size_t nearestRows = 24;
};

// The qhull engine's: no neighbour simplices. Its hull of fewer rows was
// no faster (4-d, 10^5 uniform rows: 4.31 s against 4.20 s), and a
// floating hull of a smaller input may decide rows near a common
// hyperplane otherwise.
inline WitnessTuning qhullEngineWitnesses() {
    WitnessTuning tuning;
    tuning.simplicesFrom = SIZE_MAX;
    return tuning;
}

// The corners among `candidates` (rows left, every row left without a
// witness among them), as layer `layer`.
using CandidateCorners = std::function<std::vector<uint32_t>(std::span<const uint32_t> candidates, uint32_t layer,
                                                             const std::function<void()>& check)>;

// The corner finder for layerByLayer that hands `cornersOf` the rows left
// without a witness; `rows` outlives it.
LayerCorners witnessedCorners(const DistinctRows& rows, const WitnessTuning& tuning, CandidateCorners cornersOf);

}  // namespace hullpeel
