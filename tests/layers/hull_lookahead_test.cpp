// The next layer's proposal made beside a certificate (hull_lookahead.h):
// the guess is the rows but the proposal's corners; a stop from the run's
// check reaches the caller and ends a guess still running; a guess that
// runs out of memory is dropped, the certificate kept.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <functional>
#include <new>
#include <numeric>
#include <span>
#include <stdexcept>
#include <thread>
#include <vector>

#include "space/hull_lookahead.h"
#include "threads/pool_use.h"
#include "uniform_rows.h"

namespace {

using hullpeel::PreparedHull;

constexpr size_t kD = 4;

// 1,000 uniform 4-d rows (about 200 corners: a guess of some 800 rows),
// all of them proposed, with qhull's facets of them.
struct Proposal {
    std::vector<double> rows = uniformRows(1000, kD, 91);
    PreparedHull prepared;
    Proposal() {
        const size_t n = rows.size() / kD;
        prepared.subset.resize(n);
        std::iota(prepared.subset.begin(), prepared.subset.end(), 0u);
        prepared.working = rows;
        prepared.positions = prepared.proposed = prepared.subset;
        prepared.ownAxes = {0, 1, 2, 3};
        prepared.facets = hullpeel::qhullRowFacets(rows, kD);
    }
    hullpeel::HullInput input() const { return {prepared.working, kD, prepared.positions, prepared.ownAxes, {}}; }
};

PreparedHull handedRows(std::span<const uint32_t> guess) {
    PreparedHull made;
    made.subset.assign(guess.begin(), guess.end());
    return made;
}

TEST(HullLookahead, TheGuessIsTheRowsButTheCorners) {
    if (hullpeel::poolConcurrency() < 2)
        GTEST_SKIP() << "one thread: no guess is made";
    Proposal p;
    ASSERT_TRUE(p.prepared.facets.built);
    hullpeel::HullLookahead lookahead;
    hullpeel::CertifyOutcome outcome = hullpeel::certifyAndGuess(
        p.input(), p.prepared, p.prepared.facets, {}, lookahead,
        [](std::span<const uint32_t> guess, const std::function<void()>&) { return handedRows(guess); });
    ASSERT_TRUE(outcome.certified);
    std::vector<uint32_t> expected;
    for (uint32_t r : p.prepared.subset)
        if (!std::binary_search(outcome.hull.vertices.begin(), outcome.hull.vertices.end(), r))
            expected.push_back(r);
    ASSERT_TRUE(lookahead.next.has_value());
    EXPECT_EQ(lookahead.next->subset, expected);
}

TEST(HullLookahead, AStopEndsTheGuessAndReachesTheCaller) {
    if (hullpeel::poolConcurrency() < 2)
        GTEST_SKIP() << "one thread: no guess is made";
    Proposal p;
    hullpeel::HullLookahead lookahead;
    const std::thread::id caller = std::this_thread::get_id();
    bool checkedElsewhere = false, guessEnded = false;
    const std::function<void()> stop = [&] {
        checkedElsewhere = checkedElsewhere || std::this_thread::get_id() != caller;
        throw std::runtime_error("stopped");
    };
    // A guess that would take 20 s unless its check stops it.
    auto endless = [&](std::span<const uint32_t> guess, const std::function<void()>& check) {
        try {
            for (int i = 0; i < 20000; ++i) {
                check();
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        } catch (...) {
            guessEnded = true;
            throw;
        }
        return handedRows(guess);
    };
    auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(hullpeel::certifyAndGuess(p.input(), p.prepared, p.prepared.facets, stop, lookahead, endless),
                 std::runtime_error);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    EXPECT_TRUE(guessEnded);
    EXPECT_FALSE(checkedElsewhere);
    EXPECT_FALSE(lookahead.next.has_value());
}

TEST(HullLookahead, AGuessOutOfMemoryIsDropped) {
    if (hullpeel::poolConcurrency() < 2)
        GTEST_SKIP() << "one thread: no guess is made";
    Proposal p;
    hullpeel::HullLookahead lookahead;
    hullpeel::CertifyOutcome outcome = hullpeel::certifyAndGuess(
        p.input(), p.prepared, p.prepared.facets, {}, lookahead,
        [](std::span<const uint32_t>, const std::function<void()>&) -> PreparedHull { throw std::bad_alloc(); });
    EXPECT_TRUE(outcome.certified);
    EXPECT_FALSE(lookahead.next.has_value());
}

}  // namespace
