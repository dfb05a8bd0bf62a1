// When the plain loop (the hull of everything left, each layer) hands
// over to the neighbour rows: the loop costs nothing up front but hulls
// every point left each layer; the rows cost a triangulation first and
// then hull only the candidates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hullpeel {

// After loop layer `layer`, which took `seconds` to hull `hulled` points
// and found `found` of them extreme: whether the rest is cheaper from the
// rows.
bool rowsCheaper(uint32_t layer, double seconds, size_t hulled, size_t found);

}  // namespace hullpeel
