// Morton (Z-order) keys of points: each coordinate's column of a grid of
// 2^bits a side, the columns' bits interleaved x, y, z. The grid follows
// quantiles, not the bounding box: its columns on each axis are cut at
// sorted values of a sample of the points (and evenly between two such
// cuts), so each holds about as many points however far a few others lie.
// Over the box, one point at 1e100 put every other point in one column,
// and the order it gave kept no neighbours together. Keys only order or
// group points, so their rounding decides nothing.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// The low `bits` bits of v spread to every third bit.
inline uint64_t spreadBits(uint64_t v, int bits) {
    uint64_t out = 0;
    for (int bit = 0; bit < bits; ++bit)
        out |= ((v >> bit) & 1u) << (3 * bit);
    return out;
}

struct QuantileGrid {
    std::array<std::vector<double>, 3> cuts;  // per axis, sorted
};

// Cuts from `samples` evenly spaced points of the `count` that `at(i)`
// gives (all of them when fewer): `kept` evenly spaced values of each
// axis' sorted sample (all of them when 0), so a coarse grid searches few.
template <class At>
QuantileGrid quantileGrid(size_t count, At at, size_t samples, size_t kept = 0) {
    QuantileGrid grid;
    size_t taken = std::min(count, samples);
    for (std::vector<double>& cuts : grid.cuts)
        cuts.reserve(taken);
    for (size_t k = 0; k < taken; ++k) {
        const Point3& p = at(k * count / taken);
        grid.cuts[0].push_back(p.x);
        grid.cuts[1].push_back(p.y);
        grid.cuts[2].push_back(p.z);
    }
    for (std::vector<double>& cuts : grid.cuts) {
        std::sort(cuts.begin(), cuts.end());
        if (kept >= 2 && kept < cuts.size()) {
            std::vector<double> thinned(kept);
            for (size_t k = 0; k < kept; ++k)
                thinned[k] = cuts[k * (cuts.size() - 1) / (kept - 1)];
            cuts.swap(thinned);
        }
    }
    return grid;
}

// The column of v among sorted cuts: below the first cut 0, above the
// last the last column; between two cuts, evenly. Halves keep the
// differences finite for coordinates near the largest double.
inline uint64_t quantileColumn(const std::vector<double>& cuts, double v, int bits) {
    const uint64_t last = (uint64_t{1} << bits) - 1;
    if (cuts.size() < 2 || !(v > cuts.front()))
        return 0;
    if (!(v < cuts.back()))
        return last;
    // The last cut at or below v, by halving without branches (each
    // comparison is a coin toss to the branch predictor): cuts[j] <= v <
    // cuts[j + 1].
    const double* at = cuts.data();
    for (size_t n = cuts.size(); n > 1;) {
        size_t half = n / 2;
        at = at[half] <= v ? at + half : at;
        n -= half;
    }
    size_t j = static_cast<size_t>(at - cuts.data());
    double t = (v / 2 - cuts[j] / 2) / (cuts[j + 1] / 2 - cuts[j] / 2);
    double place = (static_cast<double>(j) + t) / static_cast<double>(cuts.size() - 1);
    return std::min(static_cast<uint64_t>(place * static_cast<double>(last + 1)), last);
}

// At most 21 bits, so a key fits 64 bits.
inline uint64_t mortonKey(const Point3& p, const QuantileGrid& grid, int bits) {
    return spreadBits(quantileColumn(grid.cuts[0], p.x, bits), bits) |
           spreadBits(quantileColumn(grid.cuts[1], p.y, bits), bits) << 1 |
           spreadBits(quantileColumn(grid.cuts[2], p.z, bits), bits) << 2;
}

}  // namespace hullpeel
