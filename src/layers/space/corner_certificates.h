// The exact checks that decide what the floating linear program
// (hull_lp.h) proposes about a row q of the rows left: a closed simplex of
// d + 1 other rows that holds q proves q is no corner; a direction along
// which q lies strictly beyond every other row proves it is one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>

namespace hullpeel {

// Whether q lies in the closed simplex of the d + 1 rows `simplex` of
// `rows` (d values a row); false when they are affinely dependent.
bool inClosedSimplex(std::span<const double> rows, size_t d, std::span<const uint32_t> simplex, const double* q);

// The sign of h . (a - b), exactly: the floating sum when its error bound
// cannot change its sign, exact rationals otherwise.
int directionGapSign(std::span<const double> h, const double* a, const double* b);

}  // namespace hullpeel
