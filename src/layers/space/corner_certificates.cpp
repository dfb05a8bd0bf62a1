#include "space/corner_certificates.h"

#include <array>
#include <cmath>
#include <numeric>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

namespace {

constexpr std::array<uint32_t, kMostAxes> kAllAxes{0, 1, 2, 3, 4, 5, 6, 7};

}  // namespace

bool inClosedSimplex(std::span<const double> rows, size_t d, std::span<const uint32_t> simplex, const double* q) {
    std::array<const double*, kMostAxes + 1> corners{};
    for (size_t i = 0; i <= d; ++i)
        corners[i] = rows.data() + size_t{simplex[i]} * d;
    const std::span<const uint32_t> axes(kAllAxes.data(), d);
    const std::span<const double* const> points(corners.data(), d + 1);
    const int whole = orientationOnAxes(points, axes);
    if (whole == 0)
        return false;
    // q replacing corner i keeps the sign, or is 0, for every i exactly
    // when q's barycentric coordinates are all >= 0.
    for (size_t i = 0; i <= d; ++i) {
        const double* kept = corners[i];
        corners[i] = q;
        const int sign = orientationOnAxes(points, axes);
        corners[i] = kept;
        if (sign == -whole)
            return false;
    }
    return true;
}

int directionGapSign(std::span<const double> h, const double* a, const double* b) {
    // Each term is rounded twice (the difference, the product) and the sum
    // once a term: |error| <= (k + 2) u sum |term| (u = 2^-53), with
    // margins for the rounding of that bound and for products that fall
    // below the normal range (2^-1074 at most a rounding).
    const size_t k = h.size();
    double sum = 0;
    double magnitude = 0;
    for (size_t i = 0; i < k; ++i) {
        const double term = h[i] * (a[i] - b[i]);
        sum += term;
        magnitude += std::fabs(term);
    }
    if (std::isfinite(magnitude)) {
        const double bound = magnitude * (double(k + 3) * 0x1p-53) * 1.0625 + double(4 * k) * 0x1p-1074;
        if (sum > bound)
            return 1;
        if (sum < -bound)
            return -1;
    }
    const std::span<const uint32_t> axes(kAllAxes.data(), k);
    return differenceDotSign(h, a, b, axes);
}

}  // namespace hullpeel
