// Exact orientation signs of rows in up to 8 dimensions, on a choice of
// coordinate axes: interval arithmetic first, exact rationals where the
// intervals cannot tell.
#pragma once

#include <cstdint>
#include <span>

namespace hullpeel {

inline constexpr size_t kMostAxes = 8;

// The sign of det [p_1 - p_0, ..., p_k - p_0] with k = axes.size() (1 to
// 8) and k + 1 rows in `points`, each row read at the given axes.
int orientationOnAxes(std::span<const double* const> points, std::span<const uint32_t> axes);

// The sign of the sum of h[i] * (a[axes[i]] - b[axes[i]]), exactly.
int differenceDotSign(std::span<const double> h, const double* a, const double* b, std::span<const uint32_t> axes);

}  // namespace hullpeel
