// Rows kept out of later hulls by exact witnesses. A row q in the closed
// simplex of d + 1 other rows left is no corner of this layer nor of any
// later one while those rows are left; and since no corner of the rows
// left is witnessed, the rows without a witness have the same hull (the
// same corners and facets) as all the rows left. A simplex's rows come
// back the layer one of its d + 1 rows is peeled.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <unordered_map>
#include <vector>

namespace hullpeel {

struct WitnessCover {
    static constexpr uint32_t kNone = UINT32_MAX;
    size_t dimension = 0;
    std::vector<uint32_t> witnessOf;               // a row's simplex, or kNone
    std::vector<uint32_t> simplexRows;             // dimension + 1 a simplex
    std::vector<std::vector<uint32_t>> witnessed;  // the rows a simplex witnesses
    std::vector<uint8_t> released;                 // a simplex whose rows came back
    std::unordered_map<uint32_t, std::vector<uint32_t>> simplicesOf;  // of a row in simplices

    bool isWitnessed(uint32_t row) const { return witnessOf[row] != kNone; }
};

WitnessCover emptyCover(size_t rowCount, size_t dimension);

// Brings back the rows of every simplex holding a row of `peeled`; returns
// how many came back.
size_t releasePeeled(WitnessCover& cover, std::span<const uint32_t> peeled);

// Gives witnesses to the rows `candidates` (rows left without one) that
// lie in the hull of `deep` (rows left, full-dimensional): a facet of that
// hull (certified, exact_hull_nd.h) and a row of `deep` inside it make a
// simplex; the cone from that row a candidate lies in is found by a walk,
// and the candidate is witnessed when it is in the closed simplex (d + 1
// exact signs). Returns how many rows got one; 0 when the deep set's hull
// is flat or no row of it lies strictly inside.
size_t witnessAgainst(WitnessCover& cover, std::span<const double> rows, std::span<const uint32_t> candidates,
                      std::span<const uint32_t> deep, const std::function<void()>& check = {});

}  // namespace hullpeel
