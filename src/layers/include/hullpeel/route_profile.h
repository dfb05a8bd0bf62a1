// How a run peeled, for profiles and benchmarks (hullpeel-direct's
// HULLPEEL_PROFILE, bench/): the route's own counters, which follow the
// algorithm and change with it. The times a caller reads are RunTimes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hullpeel {

// Filled in when LayerOptions::profile is set. A 3-d run peels its first
// layers by the plain loop (the hull of every point left) and, from
// `neighboursFrom` on, only the candidates among the Delaunay neighbours of
// the points peeled; the plane takes the neighbours from layer 1 on, 4 to 8
// dimensions the plain loop to the end.
struct RouteProfile {
    double plainLoop = 0;         // seconds: the hulls of the plain loop's layers
    uint32_t neighboursFrom = 0;  // the first layer of the neighbours; the layer count when the loop peeled them all
    double candidateVisitsPerPoint = 0;  // points handed to the hull step, over all layers, / distinct points
    uint32_t blocks = 0;          // of the triangulation
    double marginPerPoint = 0;    // points triangulated in a block not their own, / points triangulated
    size_t onBlockHulls = 0;      // points on their block's hull, candidates throughout
    size_t certificateSearches = 0;  // for a tetrahedron (a simplex from 4-d on) of points left around a candidate
    size_t certificatesFound = 0;    // each keeps its candidate out of the hulls until a corner is peeled
    double certifying = 0;           // seconds of the searches and of the checks of standing certificates
    // The neighbours' layers with an exact step (overlapped_peel.h): each
    // layer's final hull on one thread beside the next layer's parts.
    double finalHulls = 0;        // seconds in the final hulls, all layers
    size_t finalHullPoints = 0;   // points handed to the final hulls
    double nextParts = 0;         // seconds of the next layers' candidates, certificates, parts and admission
    double partHulls = 0;         // of them, seconds in the parts' hulls
    double secondRounds = 0;      // seconds of the points carried back, hulled again with what the parts kept
    size_t secondRoundPoints = 0; // points given to those second rounds
};

}  // namespace hullpeel
