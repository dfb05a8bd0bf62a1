// The candidates of the next layer: the points left next to the points
// just taken off (candidate_peel.cpp says why they are enough), each
// admitted once.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "base/route_kit.h"
#include "neighbours/adjacency.h"
#include "neighbours/witness_certificates.h"

namespace hullpeel {

struct Admission {
    std::vector<uint8_t> isCandidate;  // per point: admitted, once and for all
    std::vector<uint32_t> added;       // admitted since the last join
};

// Admits `u` if it is left (layerOf[u] == kNoLayer) and new.
void admitPoint(Admission& admission, std::span<const uint32_t> layerOf, uint32_t u);

// Admits the neighbours of `from` that are left, on the threads for a
// large `from` of points in a spatial order (which sorts what was added,
// so the order threads add them in does not matter).
void admitNeighboursOf(Admission& admission, std::span<const uint32_t> from, const Adjacency& adjacency,
                       std::span<const uint32_t> layerOf, bool spatialOrder);

// Moves what was added into `candidates`; in a spatial order, candidates
// stay in index order.
void joinAdmitted(Admission& admission, std::vector<uint32_t>& candidates, bool spatialOrder);

// What the next hull is handed: the candidates, or with `certify` those
// without a certificate (into `hulled`); counted in `record`. No
// candidates while points are left is a fault of the peel.
std::span<const uint32_t> candidatesToHull(std::span<const Point3> points, const Adjacency& adjacency,
                                           std::span<const uint32_t> layerOf, std::span<const uint32_t> candidates,
                                           bool certify, Witnesses& witnesses, std::vector<uint32_t>& hulled,
                                           RunRecord& record);

}  // namespace hullpeel
