// The candidates of the next layer: the points left next to the points
// just taken off (candidate_peel.cpp says why they are enough). A
// candidate whose certificate stands (witness_certificates.h) goes back
// out of them until one of its four is taken off: those four are among its
// neighbours, and the neighbours are symmetric, so taking one off admits
// it again. At 10^7 cube points the candidates were otherwise looked at
// 234 million times over the layers, their certificates checked 142
// million times, for 59 million points hulled.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/route_kit.h"
#include "neighbours/adjacency.h"
#include "neighbours/point_state.h"
#include "neighbours/witness_certificates.h"

namespace hullpeel {

struct Admission {
    std::vector<uint8_t> state;   // per point: kLeftOut, kCandidate or kGone
    std::vector<uint32_t> added;  // admitted since the last join
};

// Admits `u` if it is left and new.
void admitPoint(Admission& admission, uint32_t u);

// Takes the points of `from` off, as peeled or taken by the parts.
void markGone(Admission& admission, std::span<const uint32_t> from);

// Drops the candidates that are gone.
void keepStanding(std::vector<uint32_t>& candidates, const Admission& admission);

// Admits the neighbours of `from` that are left and not candidates,
// unless one's certificate stands without any point of `from` (a point
// of `from` has just been taken off, or is about to be); on the threads
// for a large `from` of points in a spatial order (which sorts what was
// added, so the order threads add them in does not matter).
void admitNeighboursOf(Admission& admission, std::span<const uint32_t> from, const Adjacency& adjacency,
                       const Witnesses& witnesses, bool spatialOrder);

// Moves what was added into `candidates`; in a spatial order, candidates
// stay in index order.
void joinAdmitted(Admission& admission, std::vector<uint32_t>& candidates, bool spatialOrder);

// What the next hull is handed: the candidates, with `certify` after
// those with a certificate have left them; counted in `record`. No
// candidates while points are left is a fault of the peel.
std::span<const uint32_t> candidatesToHull(std::span<const Point3> points, const Adjacency& adjacency,
                                           std::vector<uint32_t>& candidates, Admission& admission, bool certify,
                                           Witnesses& witnesses, RunRecord& record);

}  // namespace hullpeel
