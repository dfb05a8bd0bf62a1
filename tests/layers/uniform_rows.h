// Seeded rows of uniform coordinates in [-1, 1), `dimension` a row: general
// position with probability one, for the tests that need plain sets.
#pragma once

#include <cstddef>
#include <cstdint>
#include <random>
#include <vector>

inline std::vector<double> uniformRows(size_t count, size_t dimension, uint64_t seed) {
    std::mt19937_64 rng(seed);
    std::uniform_real_distribution<double> u(-1.0, 1.0);
    std::vector<double> rows(count * dimension);
    for (double& v : rows)
        v = u(rng);
    return rows;
}
