// A layer's corners found among the rows left without a witness
// (witness_cover.h): the cover is made from a deep set (deep_sample.h) a
// few layers inside the rows left, so that a layer's hull sees about the
// next few layers' rows; it is made again, for the rows without a
// witness, when peeled simplices have brought back as many rows as it
// kept out. The rows without a witness have the hull of all rows left,
// so the corners are the same; a flat remainder's frame is chosen among
// them (the same flat, perhaps other frame rows).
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
};

// The corners among `candidates` (rows left, every row left without a
// witness among them), as layer `layer`.
using CandidateCorners = std::function<std::vector<uint32_t>(std::span<const uint32_t> candidates, uint32_t layer,
                                                             const std::function<void()>& check)>;

// The corner finder for layerByLayer that hands `cornersOf` the rows left
// without a witness; `rows` outlives it.
LayerCorners witnessedCorners(const DistinctRows& rows, const WitnessTuning& tuning, CandidateCorners cornersOf);

}  // namespace hullpeel
