// A layer's candidates hulled in parts on the threads, and only the
// parts' corners handed on to the layer's own hull.
//
// Why the layer's corners are all among the parts' corners: a row r of a
// part P that is no corner of P's hull lies in the hull of P's other rows,
// so in the hull of every candidate but r, and is no corner of the whole
// either. So the hull of the union U of the parts' corners has every
// corner of the candidates' hull, and holds every candidate (each part's
// hull is that of its corners): it is the candidates' hull itself, facets
// and all. The argument holds for any cut of the candidates into parts;
// spatially compact parts only make their corners few.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "points/distinct_rows.h"

namespace hullpeel {

struct PartsTuning {
    // Fewer candidates are hulled whole; more are cut into parts of about
    // `rowsPerPart` rows, at least two a thread. 4-d, 10^5 rows with six
    // decimals, the median of runs beside a build without parts at the
    // same moment on other cores (load 15 to 25): uniform 6.0 s on two
    // threads and 5.0 s on four against 6.7 s and 6.1 s, Gaussian 5.6 s and
    // 4.7 s against 6.0 s and 5.1 s; with the hulls kept for the depth 4.8 s
    // on seven threads against 6.4 s, and even on fifteen. Parts of 2,048
    // rows from 8,192 candidates did worse (best of three at load 5 to 17:
    // 5.0 s and 4.6 s against 4.1 s and 3.9 s).
    size_t from = 16384;
    size_t rowsPerPart = 4096;
    // On one thread the parts only add work (the uniform set above: 6.6 to
    // 7.9 s against 4.4 to 4.8 s).
    unsigned fromThreads = 2;
    // Up to this dimension: the final hull's time goes to its facets, which
    // the parts do not make fewer, and from 5 dimensions the parts' own
    // facets cost more than the rows they keep out save (5-d, 10^5 uniform
    // rows, 4 threads, hulls kept for the depth: 40.6 s in parts, of which
    // 11.9 s the parts, against 31.7 s whole; the parts kept a fifth of
    // their rows).
    size_t upToDimension = 4;
};

// Whether `candidates` rows in `dimension` are hulled in parts, on the
// calling thread's arena.
bool takesParts(const PartsTuning& tuning, size_t dimension, size_t candidates);

// The corners of a part's hull (rows of `part`, any order); `check` as the
// layer's, a no-op on all but the calling thread.
using PartCorners =
    std::function<std::vector<uint32_t>(std::span<const uint32_t> part, const std::function<void()>& check)>;

// `candidates` cut into `count` parts (as many as there are candidates, at
// most) by median cuts across the axis of widest extent, recursively:
// compact boxes of equal counts, none empty.
std::vector<std::vector<uint32_t>> compactPartsNd(const DistinctRows& rows, std::span<const uint32_t> candidates,
                                                  size_t count);

// The union of the parts' corners, increasing, the parts hulled on the
// pool's threads by `partCorners`. `check` is called on this thread only;
// what it throws stops the parts and is rethrown.
std::vector<uint32_t> cornersOfParts(const DistinctRows& rows, std::span<const uint32_t> candidates,
                                     const PartsTuning& tuning, const std::function<void()>& check,
                                     const PartCorners& partCorners);

}  // namespace hullpeel
