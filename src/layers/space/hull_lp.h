// A floating-point linear program that proposes, never decides: whether a
// point q is a convex combination of a set of points, by phase one of the
// simplex method on the d + 1 equations sum l_j p_j = q, sum l_j = 1,
// l >= 0. Inside, its basis names d + 1 points whose simplex should hold
// q; outside, its dual is a direction along which q should lie strictly
// beyond every point. Exact checks (corner_certificates.h) decide.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "space/exact_orientation_nd.h"
#include "space/lp_rows.h"

namespace hullpeel {

inline constexpr size_t kMostBasis = kMostAxes + 1;

struct LpProposal {
    enum Kind : uint8_t { inside, outside, failed };
    Kind kind = failed;
    // inside: d + 1 positions in the point set; outside: the program's
    // last basis, artificial columns flagged (to start a neighbour's).
    std::array<uint32_t, kMostBasis> basis{};
    // outside: q's direction, on the points' axes.
    std::array<double, kMostAxes> direction{};
};

// A simplex that held a neighbour: d + 1 positions in the point set, and
// its columns' inverse once a program has needed it.
struct HeldSimplex {
    std::array<uint32_t, kMostBasis> basis{};
    bool factored = false;
    bool singular = false;  // (nearly): it starts nothing
    double inverse[kMostBasis][kMostBasis];
};

// The points of magnitude about 1 (the caller scales). `skip` is a
// position left out (q itself, or UINT32_MAX). The simplices `warm` are
// tried first: when one holds q no pricing is done at all. The program
// starts from `ended` when given (an outside proposal's basis: a
// neighbour found outside), else from warm[0].
LpProposal proposeInHull(const AxisRows& points, const double* q, uint32_t skip,
                         std::span<HeldSimplex> warm = {},
                         const std::array<uint32_t, kMostBasis>* ended = nullptr);

}  // namespace hullpeel
