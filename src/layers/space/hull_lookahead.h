// The next layer's proposal made while this layer's certificate runs: the
// certificate of layer k keeps the threads from layer k + 1's qhull run,
// which needs layer k's corners, unless the proposal's corners are trusted
// for the guess. The guess is the rows left but the proposal's corners;
// the next hull takes what was made only for exactly those rows (every
// decision is still its own certificate's), else makes its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

#include "hull/qhull_rows.h"
#include "space/certified_hull.h"
#include "space/flat_frame.h"

namespace hullpeel {

// qhull sees each axis moved to about [-1, 1] by a power of two
// (exact_hull_nd.cpp says why).
struct QhullFrame {
    std::vector<double> centre;  // a value an axis, scaled
    std::vector<int> exponents;  // x on axis a is seen as x * 2^-e - centre
};

// Everything a hull of `subset` does before its first certificate.
struct PreparedHull {
    std::vector<uint32_t> subset;
    FlatFrame frame;
    // From here, sets of 2 or more dimensions only: the rows on the flat's
    // axes (k a row, scaled by powers of two), 0..n-1 and 0..k-1 for a
    // HullInput on them, qhull's frame, the rows proposed and qhull's
    // first proposal.
    std::vector<double> working;
    std::vector<uint32_t> positions;
    std::vector<uint32_t> ownAxes;
    QhullFrame qhullFrame;
    std::vector<uint32_t> proposed;
    QhullFacets facets;
    ProposalMerging merging = ProposalMerging::unmerged;  // the facets'
};

// One a peel, handed to each of its layers' hulls in turn.
struct HullLookahead {
    std::optional<PreparedHull> next;
    // A guess that missed (the next hull was handed other rows: rows a
    // witness brought back, a proposal that missed corners) makes the
    // next layers go without one, twice as many after each miss in a row
    // (up to 64), so that a peel whose guesses miss spends few qhull runs
    // on them: 4-d, 10^5 uniform points with witnesses, 15 threads, one
    // layer without a guess after each miss took 4.7 s against 3.1 s
    // without guesses.
    unsigned missesInARow = 0;
    unsigned layersWithout = 0;
    // Merged from the first hull whose unmerged proposal failed its
    // certificate on (exact_hull_nd.cpp).
    ProposalMerging merging = ProposalMerging::unmerged;
};

// Makes the PreparedHull of `subset`, its qhull runs calling `check`.
using PrepareHull =
    std::function<PreparedHull(std::span<const uint32_t> subset, const std::function<void()>& check)>;

// certifyFacets of `facets` (qhull's proposal for `prepared`, its corners
// positions in prepared.proposed), and meanwhile, on another thread where
// the pool has two, lookahead.next = prepare(the subset's rows but the
// facets' corners). `check` is called on this thread only: by the guess's
// qhull when this thread runs it, else now and then once the certificate
// is done and the guess is not. A guess stopped by a shortage of memory is
// dropped (the next hull meets it on its own).
CertifyOutcome certifyAndGuess(const HullInput& in, const PreparedHull& prepared, QhullFacets facets,
                               const std::function<void()>& check, HullLookahead& lookahead,
                               const PrepareHull& prepare);

}  // namespace hullpeel
