// The simplex tableau of hull_lp.cpp's phase one (a basis inverse, the
// basic weights, the basic columns) and the bases it starts from: a
// neighbour's simplex or where a neighbour's outside program ended.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

#include "space/hull_lp.h"

namespace hullpeel {

// A basic column that is no point: phase one's artificial column i.
inline constexpr uint32_t kArtificial = 0x80000000u;

// Phase one's state: the basis inverse, the basic weights, the basic
// columns (a point's position, or kArtificial with its slot).
struct LpTableau {
    size_t m = 0;  // d + 1 equations
    double inverse[kMostBasis][kMostBasis]{};
    double value[kMostBasis]{};
    uint32_t basis[kMostBasis]{};
};

// The points as the tableau's columns [p_j, 1].
struct LpColumns {
    const AxisRows& points;
    size_t d;
    // Point j's column [p_j, 1] times the basis inverse, into w.
    void times(const LpTableau& t, uint32_t j, double* w) const {
        double p[kMostAxes];
        for (size_t a = 0; a < d; ++a)
            p[a] = points.at(j, a);
        for (size_t i = 0; i < t.m; ++i) {
            double sum = t.inverse[i][d];
            for (size_t a = 0; a < d; ++a)
                sum += t.inverse[i][a] * p[a];
            w[i] = sum;
        }
    }
};

// The warm basis's simplex holds q (in floating point), or false; b is
// [q, 1], `count` the points' columns and `skip` one left out.
bool warmHolds(const LpColumns& c, const double* b, HeldSimplex& held, size_t count, uint32_t skip);

// Phase one's start from the simplex `held` (warmTableau) or from an
// outside program's last basis `ended` (endedTableau), every weight
// >= 0; false when it cannot start there (a missing or singular basis).
bool warmTableau(const LpColumns& c, const double* b, HeldSimplex& held, size_t count, uint32_t skip, LpTableau& t);
bool endedTableau(const LpColumns& c, const double* b, const std::array<uint32_t, kMostBasis>& ended, size_t count,
                  uint32_t skip, LpTableau& t);

}  // namespace hullpeel
