// Morton (Z-order) keys of points in a box: each coordinate's column of a
// grid of 2^bits a side, the columns' bits interleaved x, y, z. Keys only
// order or group points, so their rounding decides nothing.
#pragma once

#include <algorithm>
#include <cstdint>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// The low `bits` bits of v spread to every third bit.
inline uint64_t spreadBits(uint64_t v, int bits) {
    uint64_t out = 0;
    for (int bit = 0; bit < bits; ++bit)
        out |= ((v >> bit) & 1u) << (3 * bit);
    return out;
}

// The column of v in [lo, hi]. Halves keep the differences finite for
// coordinates near the largest double.
inline uint64_t gridColumn(double v, double lo, double hi, int bits) {
    double width = hi / 2 - lo / 2;
    double t = width > 0 ? (v / 2 - lo / 2) / width : 0.0;
    if (!(t > 0))
        return 0;
    double side = double(uint64_t{1} << bits);
    return static_cast<uint64_t>(std::min(t * side, side - 1));
}

// At most 21 bits, so a key fits 64 bits.
inline uint64_t mortonKey(const Point3& p, const Point3& low, const Point3& high, int bits) {
    return spreadBits(gridColumn(p.x, low.x, high.x, bits), bits) |
           spreadBits(gridColumn(p.y, low.y, high.y, bits), bits) << 1 |
           spreadBits(gridColumn(p.z, low.z, high.z, bits), bits) << 2;
}

}  // namespace hullpeel
