// Small sets in 4 to 8 dimensions whose layers are known or full of
// degeneracies, for the tests of the exact engine's routes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

// {0,1,2}^d and each point's count of coordinates 1, its layer.
struct Lattice {
    std::vector<double> rows;
    std::vector<uint32_t> layers;
};

// The lattices' dimensions: 5-d lattices take the sanitizer build too long.
inline std::vector<size_t> latticeDimensions() {
#ifdef HULLPEEL_SANITIZE
    return {4};
#else
    return {4, 5};
#endif
}

inline Lattice lattice(size_t d) {
    Lattice l;
    size_t count = 1;
    for (size_t a = 0; a < d; ++a)
        count *= 3;
    for (size_t i = 0; i < count; ++i) {
        uint32_t ones = 0;
        for (size_t a = 0, rest = i; a < d; ++a, rest /= 3) {
            l.rows.push_back(double(rest % 3));
            ones += rest % 3 == 1;
        }
        l.layers.push_back(ones);
    }
    return l;
}

// Small rounded sets, full of coplanar and cospherical points: one decimal
// in [-1, 1], points on three parallel hyperplanes, integers in {0..3}^d.
inline std::vector<double> roundedSet(int family, size_t count, size_t d, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_int_distribution<int> tenth(-10, 10), level(0, 2), small(0, 3);
    std::vector<double> rows(count * d);
    for (size_t i = 0; i < count; ++i)
        for (size_t a = 0; a < d; ++a) {
            double& v = rows[i * d + a];
            if (family == 0)
                v = tenth(rng) / 10.0;
            else if (family == 1)
                v = a == 0 ? level(rng) * 0.5 : tenth(rng) / 10.0;
            else
                v = small(rng);
        }
    return rows;
}

// f(d, family, rows) for each family of roundedSet in 4 to 8 dimensions,
// sets of 36 rows (16 in the sanitizer build), seeded from `seedBase`.
template <class F>
void forEachRoundedSet(uint64_t seedBase, F&& f) {
#ifdef HULLPEEL_SANITIZE
    const size_t count = 16;
#else
    const size_t count = 36;
#endif
    for (size_t d = 4; d <= 8; ++d)
        for (int family = 0; family < 3; ++family)
            f(d, family, roundedSet(family, count, d, seedBase * d + static_cast<uint64_t>(family)));
}
