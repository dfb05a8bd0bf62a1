#include "space/lp_corners.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <random>

#include "space/corner_certificates.h"
#include "space/hull_lp.h"
#include "space/lp_rows.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

constexpr uint32_t kNone = UINT32_MAX;

enum State : uint8_t { undecided, corner, inner, unsettled };

// The last simplices that held a row of a chunk, newest first: rows in
// spatial order often lie in one of their neighbours' simplices.
struct Recent {
    std::array<HeldSimplex, 4> bases{};
    size_t count = 0;
    // The last program's basis when it found its row outside.
    std::array<uint32_t, kMostBasis> ended{};
    bool lastOutside = false;
    // A simplex kept again moves to the front with its inverse.
    void keep(const std::array<uint32_t, kMostBasis>& basis) {
        const auto end = bases.begin() + static_cast<std::ptrdiff_t>(count);
        const auto at = std::find_if(bases.begin(), end, [&](const HeldSimplex& h) { return h.basis == basis; });
        if (at != end) {
            std::rotate(bases.begin(), at, at + 1);
            return;
        }
        std::copy_backward(bases.begin(), bases.end() - 1, bases.end());
        bases[0] = HeldSimplex{};
        bases[0].basis = basis;
        count = std::min(count + 1, bases.size());
    }
};

// The boxes of `columns` (kBoxRows rows each) along h, the group with the
// largest top first and in it the box with the largest top (the farthest
// row is most often there, and the bound it sets passes over most
// others), then the rest in order: `visit(first, n)` on the rows of each
// box whose top, and whose group's top, `passes` does not hold for. The
// groups took the bounds' cost from 1.75 G instructions to 0.67 G
// (uniform 4-d, 10^5 rows: 26.8 G to 25.8 G in all).
template <class Passes, class Visit>
void scanBoxes(const AxisRows& columns, const double* h, Passes passes, Visit visit) {
    const size_t boxes = boxCount(columns);
    const size_t groups = groupCount(columns);
    const BoxBound bound = boxBoundAlong(columns, h, 0.0);
    auto largestOf = [&](size_t level, size_t from, size_t to) {
        size_t lead = from;
        double highest = -std::numeric_limits<double>::infinity();
        for (size_t at = from; at < to; ++at) {
            const double top = bound.top(level, at);
            if (top > highest) {
                highest = top;
                lead = at;
            }
        }
        return lead;
    };
    auto scanBox = [&](size_t b) {
        if (passes(bound.top(0, b)))
            return;
        const size_t first = b * kBoxRows;
        visit(first, std::min(kBoxRows, columns.count - first));
    };
    auto scanGroup = [&](size_t g, bool leadFirst) {
        const size_t from = g * kGroupBoxes;
        const size_t to = std::min(boxes, from + kGroupBoxes);
        const size_t lead = leadFirst ? largestOf(0, from, to) : to;
        if (lead < to)
            scanBox(lead);
        for (size_t b = from; b < to; ++b)
            if (b != lead)
                scanBox(b);
    };
    const size_t leadGroup = largestOf(1, 0, groups);
    if (groups > 0)
        scanGroup(leadGroup, true);
    for (size_t g = 0; g < groups; ++g)
        if (g != leadGroup && !passes(bound.top(1, g)))
            scanGroup(g, false);
}

struct Round {
    std::vector<uint32_t> work;      // positions of the candidates tried
    std::vector<uint8_t> outcome;    // a State a work row
    std::vector<uint32_t> brought;   // a position for the hull set, or kNone
};

struct LayerLp {
    const DistinctRows& rows;
    std::span<const uint32_t> candidates;
    size_t d;
    Scaled scaled;
    std::vector<uint8_t> state;
    std::vector<uint32_t> setPosition;  // of a candidate in the hull set, or kNone
    std::vector<uint32_t> hullSet;      // candidate positions
    AxisRows hullColumns;               // their scaled values
    size_t added = 0;                   // rows ever added to it
    std::vector<uint32_t> spatial;      // every position, in spatial order
    struct Power {
        double down = 1, up = 1;  // 2^-e and 2^e, e an axis's exponent
    };
    std::array<Power, kMostAxes> powers{};

    const double* scaledAt(uint32_t p) const { return scaled.values.data() + size_t{p} * d; }
    const double* rowAt(uint32_t p) const { return rows.row(candidates[p]); }

    // The hull set without the rows proven inside: they cannot widen it.
    // (In spatial order its pricing found an entering column later: 30 %
    // more windows.)
    void pruneSet() {
        std::vector<uint32_t> kept;
        for (uint32_t p : hullSet)
            if (state[p] != inner)
                kept.push_back(p);
        if (kept.size() == hullSet.size())
            return;
        for (uint32_t p : hullSet)
            setPosition[p] = kNone;
        hullSet.clear();
        clearAxisRows(hullColumns, d);
        const size_t before = added;
        for (uint32_t p : kept)
            addToSet(p);
        added = before;
    }

    void addToSet(uint32_t p) {
        if (setPosition[p] != kNone)
            return;
        setPosition[p] = static_cast<uint32_t>(hullSet.size());
        ++added;
        hullSet.push_back(p);
        pushAxisRow(hullColumns, scaledAt(p));
    }

    // The rows extreme along each axis and along a few fixed directions.
    void seedSet() {
        std::mt19937 random(7);
        std::normal_distribution<double> normal;
        std::vector<double> h(d);
        for (size_t k = 0; k < 6 * d; ++k) {
            for (size_t a = 0; a < d; ++a)
                h[a] = k < 2 * d ? (a == k / 2 ? (k % 2 ? -1.0 : 1.0) : 0.0) : normal(random);
            uint32_t best = 0;
            double most = -std::numeric_limits<double>::infinity();
            for (uint32_t p = 0; p < candidates.size(); ++p) {
                double v = 0;
                for (size_t a = 0; a < d; ++a)
                    v += h[a] * scaledAt(p)[a];
                if (v > most) {
                    most = v;
                    best = p;
                }
            }
            addToSet(best);
        }
    }

    // Whether q is strictly beyond every row of `others` but itself along
    // h (exactly); else the row to bring into the hull set. The scaled
    // values are within 2^-53 of the rows' own values moved and scaled
    // exactly (|value| <= 1), so a gap beyond `bound` has the exact sign;
    // h times 2^-e is the same direction on the rows' own values.
    uint32_t beyondAll(uint32_t q, const std::array<double, kMostAxes>& hScaled, const std::vector<uint32_t>& others,
                       const AxisRows& otherColumns, bool& isCorner) const {
        isCorner = false;
        std::array<double, kMostAxes> h{};
        double length = 0;
        bool scaledExactly = true;
        for (size_t a = 0; a < d; ++a) {
            const int e = scaled.exponents[a];
            // A product by a power of two is exact unless it leaves the
            // normal range, which the way back shows (std::ldexp's calls
            // took 1 % of the route's instructions).
            const bool normal = e > -1000 && e < 1000;
            h[a] = normal ? hScaled[a] * powers[a].down : std::ldexp(hScaled[a], -e);
            const double back = normal ? h[a] * powers[a].up : std::ldexp(h[a], e);
            scaledExactly = scaledExactly && std::isfinite(h[a]) && back == hScaled[a];
            length += std::fabs(hScaled[a]);
        }
        if (!scaledExactly)
            return kNone;
        const double bound = length * double(2 * d + 8) * 0x1p-53 + (length + 1) * 0x1p-1000;
        double atQ = 0;
        for (size_t a = 0; a < d; ++a)
            atQ += hScaled[a] * scaledAt(q)[a];
        const std::span<const double> direction(h.data(), d);
        uint32_t best = kNone;
        double most = -std::numeric_limits<double>::infinity();
        bool beyond = true;
        double along[kAlongBlock];
        // A box none of whose rows can be the farthest or near q along h
        // is passed over: no row's test would hold.
        auto passes = [&](double top) { return top <= most && (!beyond || atQ - top > bound); };
        scanBoxes(otherColumns, hScaled.data(), passes, [&](size_t first, size_t n) {
            // The box's rows' own largest may still pass it over.
            if (passes(alongBlock(otherColumns, hScaled.data(), 0.0, first, n, along)))
                return;
            for (size_t k = 0; k < n; ++k) {
                const uint32_t p = others[first + k];
                if (p == q)
                    continue;
                const double v = along[k];
                if (v > most) {
                    most = v;
                    best = p;
                }
                if (beyond && atQ - v <= bound)
                    beyond = directionGapSign(direction, rowAt(q), rowAt(p)) > 0;
            }
        });
        isCorner = beyond && best != kNone;
        return isCorner ? kNone : best;
    }

    // The program's proposal for q, and the inside ones decided: `outcome`
    // is inner or unsettled, or undecided with q's direction in `direction`.
    void propose(uint32_t q, Recent& recent, uint8_t& outcome, std::array<double, kMostAxes>& direction) const {
        const LpProposal proposal = proposeInHull(hullColumns, scaledAt(q), setPosition[q],
                                                  std::span(recent.bases.data(), recent.count),
                                                  recent.lastOutside ? &recent.ended : nullptr);
        recent.lastOutside = proposal.kind == LpProposal::outside;
        recent.ended = proposal.basis;
        if (proposal.kind == LpProposal::inside) {
            std::array<uint32_t, kMostBasis> simplex{};
            for (size_t i = 0; i <= d; ++i)
                simplex[i] = candidates[hullSet[proposal.basis[i]]];
            const bool held = inClosedSimplex(rows.coordinates, d, std::span(simplex.data(), d + 1), rowAt(q));
            outcome = held ? inner : unsettled;
            if (held)
                recent.keep(proposal.basis);
            return;
        }
        outcome = proposal.kind == LpProposal::failed ? unsettled : undecided;
        direction = proposal.direction;
    }

    // The inside rows first, then the outside ones against the rows not
    // proven inside (fewer by then). Every round's outside rows are
    // certified, the first ones too: the boxes pass over most of the rows
    // along a direction, and a row found a corner is not tried again. With
    // only the last round certified, the earlier ones bringing the
    // farthest of a spread of rows, 44 % of the programs were rows tried
    // again (uniform 4-d, 10^5 rows: 514 K programs against 340 K, 36 %
    // more instructions).
    void run(Round& round) const {
        const size_t count = round.work.size();
        round.outcome.assign(count, undecided);
        round.brought.assign(count, kNone);
        std::vector<std::array<double, kMostAxes>> directions(count);
        forOnPool(tbb::blocked_range<size_t>(0, count, 32), [&](const tbb::blocked_range<size_t>& r) {
            Recent recent;
            for (size_t j = r.begin(); j < r.end(); ++j)
                propose(round.work[j], recent, round.outcome[j], directions[j]);
        });
        std::vector<uint8_t> isInner(state.size(), 0);
        for (uint32_t p = 0; p < state.size(); ++p)
            isInner[p] = state[p] == inner;
        std::vector<size_t> outside;
        for (size_t j = 0; j < count; ++j) {
            if (round.outcome[j] == inner)
                isInner[round.work[j]] = 1;
            if (round.outcome[j] == undecided)
                outside.push_back(j);
        }
        std::vector<uint32_t> others;
        for (uint32_t p : spatial)
            if (!isInner[p])
                others.push_back(p);
        AxisRows otherColumns;
        clearAxisRows(otherColumns, d);
        for (uint32_t p : others)
            pushAxisRow(otherColumns, scaledAt(p));
        forOnPool(tbb::blocked_range<size_t>(0, outside.size(), 4), [&](const tbb::blocked_range<size_t>& r) {
            for (size_t i = r.begin(); i < r.end(); ++i) {
                const size_t j = outside[i];
                bool isCorner = false;
                round.brought[j] = beyondAll(round.work[j], directions[j], others, otherColumns, isCorner);
                round.outcome[j] = isCorner ? corner : round.brought[j] == kNone ? unsettled : undecided;
            }
        });
    }
};

}  // namespace

bool takesLpCorners(const LpCornerTuning& tuning, size_t dimension, size_t candidates) {
    if (candidates < tuning.from)
        return false;
    return dimension >= tuning.fromDimension;
}

std::vector<uint32_t> lpCorners(const DistinctRows& rows, std::span<const uint32_t> candidates,
                                const LpCornerTuning& tuning, const std::function<void()>& check,
                                const std::function<std::vector<uint32_t>(std::span<const uint32_t>)>& hullCorners) {
    const size_t n = candidates.size();
    LayerLp lp{rows, candidates, rows.dimension, {}, std::vector<uint8_t>(n, undecided),
               std::vector<uint32_t>(n, kNone), {}, {}, 0, {}, {}};
    clearAxisRows(lp.hullColumns, lp.d);
    auto handOver = [&](std::vector<uint32_t> subset) {
        if (tuning.handedToHull)
            *tuning.handedToHull += subset.size();
        return hullCorners(subset);
    };
    if (n <= lp.d + 1 || !scaledOf(rows, candidates, lp.scaled))
        return handOver(std::vector<uint32_t>(candidates.begin(), candidates.end()));
    std::vector<uint32_t> pending(n);
    for (uint32_t p = 0; p < n; ++p)
        pending[p] = p;
    spatialOrder(lp.scaled, lp.d, pending, 0, n);
    lp.spatial = pending;
    for (size_t a = 0; a < lp.d; ++a)
        if (std::abs(lp.scaled.exponents[a]) < 1000)
            lp.powers[a] = {std::ldexp(1.0, -lp.scaled.exponents[a]), std::ldexp(1.0, lp.scaled.exponents[a])};
    lp.seedSet();
    size_t roundSize = std::max<size_t>(1, tuning.firstRound);
    while (!pending.empty()) {
        if (check)
            check();
        Round round;
        const bool whole = pending.size() <= roundSize;
        if (whole)
            round.work = pending;
        else
            for (size_t i = 0; i < roundSize; ++i)
                round.work.push_back(pending[i * pending.size() / roundSize]);
        lp.run(round);
        const size_t addedBefore = lp.added;
        size_t unsettledCount = 0;
        for (size_t j = 0; j < round.work.size(); ++j) {
            const uint32_t q = round.work[j];
            lp.state[q] = round.outcome[j];
            unsettledCount += round.outcome[j] == unsettled;
            if (round.outcome[j] == corner)
                lp.addToSet(q);
            if (round.brought[j] != kNone && lp.state[round.brought[j]] != inner)
                lp.addToSet(round.brought[j]);
        }
        lp.pruneSet();
        std::erase_if(pending, [&](uint32_t p) { return lp.state[p] != undecided; });
        // Most rows settled by nothing (a flat set: no simplex has d + 1
        // independent rows), or a whole round that brought no new row:
        // the rest is the hull's.
        if (2 * unsettledCount > round.work.size() || (whole && lp.added == addedBefore))
            break;
        roundSize *= 2;
    }
    std::vector<uint32_t> corners;
    bool allSettled = pending.empty();
    for (uint32_t p = 0; p < n; ++p) {
        allSettled = allSettled && lp.state[p] != unsettled;
        if (lp.state[p] == corner)
            corners.push_back(candidates[p]);
    }
    if (allSettled) {
        std::sort(corners.begin(), corners.end());
        return corners;
    }
    // The corners of the rows not proven inside are those of every
    // candidate: the candidates' corners are among them, and they are
    // candidates.
    std::vector<uint32_t> open;
    for (uint32_t p = 0; p < n; ++p)
        if (lp.state[p] != inner)
            open.push_back(candidates[p]);
    return handOver(std::move(open));
}

}  // namespace hullpeel
