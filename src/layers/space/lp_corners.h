// A layer's corners decided one row at a time, on the threads: a floating
// linear program (hull_lp.h) proposes, an exact certificate
// (corner_certificates.h) decides. The program runs against a growing set
// of rows that approximates the corners (Clarkson's order: a row found
// outside it brings the row its separating direction maximises), so that
// each program sees a few thousand rows, not every row left. A row that
// no certificate settles is left to the certified hull, with the corners
// found: nothing is decided by floating point alone.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "points/distinct_rows.h"

namespace hullpeel {

struct LpCornerTuning {
    // Fewer rows are hulled as they are: the rounds' start costs more.
    size_t from = 64;
    // From 4 dimensions. In 4-d the certified hull was the cheaper on few
    // threads before the neighbour simplices kept most rows out; now this
    // route costs as little on one thread (uniform 10^5 points, six
    // decimals, side by side, load 9: 3.6-4.1 s against 3.4-3.7 s; Gaussian
    // 3.1-3.4 s against 3.3-3.8 s; Gaussian to one decimal 1.4 s against
    // 5.7 s, where the certified hull falls back to the triangulation;
    // integers 0..19, 20,000 rows: 0.67 s against 0.78 s) and
    // less from two (2.35 s against 3.1-4.3 s; 1.4-1.6 s against 2.7 s on four).
    size_t fromDimension = 4;
    // The first round's rows; each round takes twice as many. Small first
    // rounds grow the hull set on few programs (uniform 4-d, 10^4 rows:
    // 1.69 G instructions from 32, 1.75 G from 128, 1.94 G from 512).
    size_t firstRound = 64;
    // When set, counts the rows handed to the hull over the run (for tests).
    size_t* handedToHull = nullptr;
};

// The corners of the hull of the rows `candidates` (full-dimensional or
// not), increasing. `hullCorners(subset)` gives the corners of a subset's
// hull exactly; it is handed the rows not proven inside, when some row is
// settled by no certificate. `check` is called on this thread between rounds.
// Whether a set of `candidates` rows in `dimension` takes this route, on
// the calling thread's arena.
bool takesLpCorners(const LpCornerTuning& tuning, size_t dimension, size_t candidates);

std::vector<uint32_t> lpCorners(const DistinctRows& rows, std::span<const uint32_t> candidates,
                                const LpCornerTuning& tuning, const std::function<void()>& check,
                                const std::function<std::vector<uint32_t>(std::span<const uint32_t>)>& hullCorners);

}  // namespace hullpeel
