// Certificates that keep candidates out of the hull step: a candidate
// inside the tetrahedron of four points left is not extreme among the
// points left, and stays so until one of the four is peeled. The hull of
// the candidates without it has the same extreme points: the layer's
// points X are all in it, so its hull is between conv(X) and the hull of
// all the points left, which are the same set.
//
// A search looks for the tetrahedron among the candidate's unpeeled
// neighbours (GJK in double arithmetic proposes, four exact
// orientation tests decide). Once a search fails it is not repeated: the
// neighbours left only become fewer, and their hull smaller. At 10^5 cube
// points this took the points hulled from 11.3 to 4.5 a point (2.0 of
// them by the plain loop's first two layers), at 0.3 us a search; the
// neighbours' neighbours took it to 3.3 but cost more than they saved.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "hullpeel/layer_types.h"
#include "neighbours/adjacency.h"
#include "neighbours/point_state.h"

namespace hullpeel {

struct Witnesses {
    // Per point: the four points of its tetrahedron, or none (kNoWitness
    // first). A certificate stands while all four are unpeeled.
    std::vector<std::array<uint32_t, 4>> of;
    // Per point: a search failed. The points left only become fewer, so
    // none will succeed later.
    std::vector<uint8_t> hopeless;
    size_t attempts = 0;  // searches run, over all layers
    size_t found = 0;     // searches that gave a certificate

    explicit Witnesses(size_t count);
};

inline constexpr uint32_t kNoWitness = UINT32_MAX;

// Four of the first 48 points of `around` (distinct from p) whose closed
// tetrahedron holds point p, decided exactly; false when the search
// proposes none (then there may still be one). `offLattice`: where the
// search stops, try again for points a hair off p (up to nine searches
// where one fails: the nearest points' graph, whose failures stay
// candidates throughout, asks for it; the peel's certificates, a quarter
// of whose searches fail, do not: at 10^7 cube points their seconds went
// from about 4 to 5.3).
bool tetrahedronAround(std::span<const Point3> points, uint32_t p, std::span<const uint32_t> around,
                       std::array<uint32_t, 4>& witness, bool offLattice);

// The tetrahedra the nearest points found around each point
// (adjacency.heldBy) as the points' first certificates: a candidate whose
// four are all left needs no search. At 10^6 cube points this took the
// searches from 3.87 to 3.09 million (Gaussian, 15 threads: their seconds
// from 0.45 to 0.37, three runs each).
void seedWitnesses(const Adjacency& adjacency, Witnesses& witnesses);

// The candidates, in their order, without those whose certificate stands
// or can be found now among their unpeeled neighbours, which are marked
// kLeftOut in `state` (point_state.h: a point is left unless kGone).
std::vector<uint32_t> candidatesWithoutWitness(std::span<const Point3> points, const Adjacency& adjacency,
                                               std::span<const uint32_t> candidates, Witnesses& witnesses,
                                               std::span<uint8_t> state);

}  // namespace hullpeel
