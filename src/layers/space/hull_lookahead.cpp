/*
 * Runs two tasks through the pool: one certifies this layer's facets, the other prepares a hull of
 * the rows that are not proposed corners. Two flags link them: `abandon` tells the guess to stop
 * once the first task has thrown, `guessed` tells the first task that the guess has ended.
 */
#include "space/hull_lookahead.h"

#include <atomic>
#include <chrono>
#include <new>
#include <thread>
#include <utility>

#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Guesses below this many rows are left to their own hull: qhull takes
// about as long on them as the threads take to start the guess.
constexpr size_t kGuessFrom = 256;

struct AbandonedGuess {};

}  // namespace

CertifyOutcome certifyAndGuess(const HullInput& in, const PreparedHull& prepared, QhullFacets facets,
                               const std::function<void()>& check, HullLookahead& lookahead,
                               const PrepareHull& prepare) {
    // Corners index `proposed`, whose values index `subset`: with proposed {4, 7}, corner 1 marks
    // position 7 of the subset.
    std::vector<uint8_t> isCorner(prepared.subset.size(), 0);
    for (uint32_t c : facets.corners)
        isCorner[prepared.proposed[c]] = 1;
    std::vector<uint32_t> guess;
    for (size_t p = 0; p < prepared.subset.size(); ++p)
        if (!isCorner[p])
            guess.push_back(prepared.subset[p]);
    if (guess.size() < kGuessFrom || poolConcurrency() < 2)
        return certifyFacets(in, prepared.proposed, std::move(facets));
    const std::thread::id caller = std::this_thread::get_id();
    CertifyOutcome outcome;
    std::atomic<bool> abandon{false}, guessed{false};
    const std::function<void()> guessCheck = [&] {
        if (check && std::this_thread::get_id() == caller)
            check();
        if (abandon.load(std::memory_order_relaxed))
            throw AbandonedGuess{};
    };
    invokeOnPool(
        [&] {
            try {
                outcome = certifyFacets(in, prepared.proposed, std::move(facets));
                // Entered only when the caller's own thread ran the certificate, so `check` keeps
                // being called while the guess finishes elsewhere.
                while (check && std::this_thread::get_id() == caller && !guessed.load(std::memory_order_acquire)) {
                    check();
                    std::this_thread::sleep_for(std::chrono::microseconds(200));
                }
            } catch (...) {
                abandon = true;
                throw;
            }
        },
        [&] {
            try {
                // Assigned only when `prepare` returns, so a guess that throws leaves `next` as it
                // was.
                lookahead.next = prepare(guess, guessCheck);
            } catch (const AbandonedGuess&) {
            } catch (const std::bad_alloc&) {
            } catch (...) {
                // Set before rethrowing too, or the other task's wait would never end.
                guessed.store(true, std::memory_order_release);
                throw;
            }
            guessed.store(true, std::memory_order_release);
        });
    return outcome;
}

}  // namespace hullpeel
