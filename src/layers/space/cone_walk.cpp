#include "space/cone_walk.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <utility>

#include "threads/pool_use.h"

namespace hullpeel {

// +1 outside the polytope, else in it (on the boundary included).
int locate(const Surface& s, const double* q, size_t& start) {
    constexpr size_t kMostSteps = 2000;
    size_t f = start;
    for (size_t step = 0; step < kMostSteps; ++step) {
        size_t next = f;
        for (size_t t = 0; t < s.k && next == f; ++t) {
            size_t i = (t + step) % s.k;
            if (s.side(f, i, q) < 0)
                next = s.across[f * s.k + i];
        }
        if (next == f) {
            start = f;
            return s.side(f, s.k, q) > 0 ? 1 : -1;
        }
        f = next;
    }
    for (size_t g = 0; g < s.facets(); ++g)
        if (s.side(g, s.k, q) > 0)
            return 1;
    return -1;
}

// The rows to locate, in the order of their directions from the centre
// (the face of the cube around the centre that the direction meets, then
// a Morton order on that face), so that each walk starts from the facet
// the last one ended at, near: at 30,000 4-d rows the walks took a fifth
// of the signs they took in row order.
std::vector<uint32_t> inDirectionOrder(const Surface& s, const std::vector<uint8_t>& isCorner) {
    const size_t k = s.k;
    const unsigned bits = static_cast<unsigned>(std::min<size_t>(10, 56 / (k - 1)));
    std::vector<std::pair<uint64_t, uint32_t>> keyed;
    for (uint32_t p = 0; p < isCorner.size(); ++p) {
        if (isCorner[p])
            continue;
        const double* row = s.rowAt(p);
        std::array<double, kMostAxes> u{};
        size_t face = 0;
        for (size_t a = 0; a < k; ++a) {
            u[a] = row[s.in.axes[a]] - s.centre[s.in.axes[a]];
            if (std::fabs(u[a]) > std::fabs(u[face]))
                face = a;
        }
        const double scale = u[face] == 0 ? 0 : 1 / std::fabs(u[face]);
        uint64_t key = 0;
        std::array<uint64_t, kMostAxes> cell{};
        for (size_t a = 0, c = 0; a < k; ++a)
            if (a != face)
                cell[c++] = static_cast<uint64_t>((u[a] * scale + 1) * 0.5 * double((1u << bits) - 1));
        for (unsigned b = bits; b-- > 0;)
            for (size_t c = 0; c + 1 < k; ++c)
                key = (key << 1) | ((cell[c] >> b) & 1);
        key |= uint64_t(face * 2 + (u[face] < 0)) << 59;
        keyed.push_back({key, p});
    }
    sortOnPoolIfLarge(keyed.begin(), keyed.end());
    std::vector<uint32_t> order(keyed.size());
    for (size_t j = 0; j < keyed.size(); ++j)
        order[j] = keyed[j].second;
    return order;
}

}  // namespace hullpeel
