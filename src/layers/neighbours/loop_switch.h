// When the plain loop (the hull of everything left, each layer) hands
// over to the Delaunay neighbours: the loop costs nothing up front but
// hulls every point left each layer; the neighbours cost a triangulation
// first and then hull only the candidates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hullpeel {

// The loop's layers from layer 1 on, summed (layer 0 decides nothing, see
// loop_switch.cpp): one layer's time is too noisy to go by.
struct LoopSoFar {
    double seconds = 0;
    size_t found = 0;
};

// After loop layer `layer`, which took `seconds` to hull `hulled` points
// and found `found` of them extreme: whether the rest is cheaper from the
// neighbours. `soFar` gathers the layers.
bool neighboursCheaper(uint32_t layer, double seconds, size_t hulled, size_t found, LoopSoFar& soFar);

}  // namespace hullpeel
