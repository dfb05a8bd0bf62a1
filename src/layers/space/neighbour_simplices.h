// Rows kept out of the hull step by a simplex of their nearest rows: a row
// in the closed simplex of d + 1 other rows left is no corner of the rows
// left, now or later, while those d + 1 are left (the witness cover's
// argument, witness_cover.h, with the simplex found around each row
// instead of from a deep set). The layer one of them is peeled the row
// seeks a simplex again among its nearest rows still left, and is a
// candidate when none is found: the rows left only become fewer, so a
// row whose search failed never seeks again.
//
// A search is proposed in floating point (the first phase of the simplex
// method on the row's nearest rows, the row moved a hair towards their
// mean so that it lies inside a simplex where it is on a lattice's face)
// and decided by d + 2 exact orientation signs (exact_orientation_nd.h)
// on the values the rows hold.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "space/nearest_rows_nd.h"

namespace hullpeel {

struct NeighbourSimplices {
    static constexpr uint32_t kNone = UINT32_MAX;
    size_t dimension = 0;
    NearestRowsNd nearest;
    // dimension + 1 rows a row, kNone first when it holds no simplex.
    std::vector<uint32_t> corners;
    std::vector<uint8_t> hopeless;  // a search failed
    size_t searches = 0;
    size_t found = 0;

    bool holds(uint32_t row) const { return corners[size_t{row} * (dimension + 1)] != kNone; }
};

// Each row's `perRow` nearest rows and a first search for every row of
// `rows` (row-major, distinct), on the thread pool; `check` (the run's
// progress call, or empty) now and then on the calling thread, here and
// in seekAgain.
NeighbourSimplices neighbourSimplices(std::span<const double> rows, size_t dimension, size_t perRow,
                                      const std::function<void()>& check = {});

// The rows of `left` (every row not peeled) whose simplex lost a row to
// `peeled` (peeled[r] != 0) seek one again among their nearest rows not
// peeled; a failed search leaves the row without one.
void seekAgain(NeighbourSimplices& simplices, std::span<const double> rows, std::span<const uint32_t> left,
               std::span<const uint8_t> peeled, const std::function<void()>& check = {});

// Whether row q lies in the closed simplex of the d + 1 rows `corners`,
// decided exactly (false when those rows are affinely dependent).
bool inClosedSimplex(std::span<const double> rows, size_t dimension, std::span<const uint32_t> corners,
                     uint32_t q);

}  // namespace hullpeel
