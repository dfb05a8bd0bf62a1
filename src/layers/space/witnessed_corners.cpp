/*
 * Peels layer by layer while handing the hull engine only the rows that no simplex keeps out. The
 * returned closure carries one state from layer to layer: each call first undoes what the previous
 * layer's corners had supported, then renews the neighbour simplices, filters the rows left and,
 * when too many remain, adds to the witness cover before asking for corners. Calls must therefore
 * follow the peel in order, each with the last returned corners already gone from the rows left.
 */
#include "space/witnessed_corners.h"

#include <algorithm>
#include <memory>
#include <optional>

#include "space/deep_sample.h"
#include "space/neighbour_simplices.h"
#include "space/witness_cover.h"

namespace hullpeel {

namespace {

struct CoverState {
    const DistinctRows& rows;
    WitnessTuning tuning;
    CandidateCorners cornersOf;
    WitnessCover cover;
    std::optional<NeighbourSimplices> simplices;
    std::vector<uint8_t> peeled;
    std::vector<uint32_t> lastCorners;
    // The lowest candidate count since the cover was last extended, against which regrowth is
    // measured; it is not read before the first attempt.
    size_t leastSinceWitness = 0;
    bool witnessedOnce = false;

    std::vector<uint32_t> candidatesOf(std::span<const uint32_t> left) const {
        std::vector<uint32_t> candidates;
        candidates.reserve(left.size());
        for (uint32_t r : left)
            if (!cover.isWitnessed(r) && !(simplices && simplices->holds(r)))
                candidates.push_back(r);
        return candidates;
    }

    // With 3,000 last corners and layersAhead 6, more than 36,000 candidates make a cover due;
    // with a least count of 15,000, more than 30,000 would, but tuning.from (32,768) still has to
    // be reached.
    bool witnessDue(size_t candidates) const {
        if (rows.dimension > tuning.upToDimension || candidates < tuning.from)
            return false;
        // Again when peeled simplices brought back as many rows as the
        // cover left out, or the rows without one are many layers' worth.
        return !witnessedOnce || candidates > 2 * leastSinceWitness ||
               double(candidates) > 2 * tuning.layersAhead * double(lastCorners.size());
    }

    void witness(std::span<const uint32_t> left, std::vector<uint32_t>& candidates,
                 const std::function<void()>& check) {
        // For example, 1,000 last corners of 100,000 rows left give 6 * 1,000 / 100,000 = 0.06,
        // while 100 corners give 0.006, raised to 0.05.
        const double share =
            lastCorners.empty()
                ? tuning.firstShare
                : std::clamp(tuning.layersAhead * double(lastCorners.size()) / double(left.size()), 0.05, 0.5);
        std::vector<uint32_t> deep = deepSampleOf(rows.coordinates, rows.dimension, left, tuning.sampleSize, share);
        size_t given = deep.empty() ? 0 : witnessAgainst(cover, rows.coordinates, candidates, deep, check);
        if (given > 0)
            candidates = candidatesOf(left);
        if (tuning.witnessesGiven)
            *tuning.witnessesGiven += given;
        // Set even when no row got a witness, so that the first-time condition does not force
        // another attempt at the next layer.
        witnessedOnce = true;
        leastSinceWitness = candidates.size();
    }

    // The first layer seeks a simplex for every row, the later ones for
    // the rows whose simplex lost a row.
    void holdByNeighbours(std::span<const uint32_t> left, const std::function<void()>& check, RunRecord& record) {
        PhaseClock clock;
        const size_t d = rows.dimension;
        if (simplices) {
            seekAgain(*simplices, rows.coordinates, left, peeled, check);
        } else if (left.size() >= tuning.simplicesFrom && d <= tuning.simplicesUpToDimension) {
            simplices = neighbourSimplices(rows.coordinates, d, tuning.nearestRows, check);
            peeled.assign(rows.size(), 0);
        } else {
            return;
        }
        record.profile.certificateSearches = simplices->searches;
        record.profile.certificatesFound = simplices->found;
        record.profile.certifying += clock.lap();
    }

    std::vector<uint32_t> next(std::span<const uint32_t> left, uint32_t layer, const std::function<void()>& check,
                               RunRecord& record) {
        releasePeeled(cover, lastCorners);
        // Marked before holdByNeighbours, whose seekAgain reads these flags.
        if (simplices)
            for (uint32_t r : lastCorners)
                peeled[r] = 1;
        holdByNeighbours(left, check, record);
        std::vector<uint32_t> candidates = candidatesOf(left);
        if (witnessDue(candidates.size()))
            witness(left, candidates, check);
        leastSinceWitness = std::min(leastSinceWitness, candidates.size());
        record.visits += candidates.size();
        lastCorners = cornersOf(candidates, layer, check);
        return lastCorners;
    }
};

}  // namespace

LayerCorners witnessedCorners(const DistinctRows& rows, const WitnessTuning& tuning, CandidateCorners cornersOf) {
    // Shared, so that copies of the closure continue the same peel instead of each keeping its own
    // cover.
    auto state = std::make_shared<CoverState>(
        CoverState{rows, tuning, std::move(cornersOf), emptyCover(rows.size(), rows.dimension), {}, {}, {}, 0, false});
    return [state](std::span<const uint32_t> left, uint32_t layer, const std::function<void()>& check,
                   RunRecord& record) { return state->next(left, layer, check, record); };
}

}  // namespace hullpeel
