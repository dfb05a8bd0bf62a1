// A power of two for one subset of the points (a block of the
// triangulation, a subset or part of a hull): it brings the subset's
// typical magnitude near 1, where the floating-point filters of the exact
// predicates decide nearly every test. One power of two for the whole set
// (unit_scale.h) cannot do that for a cluster near 1e-300 with one point
// at 1e300 (scaled up, that point would overflow), or for two clusters
// near 1e-300 and 1e300; per subset it can, and a far point then only
// costs the few tests that involve it.
//
// Multiplying every coordinate by 2^k keeps every orientation and
// in-sphere sign, every comparison and every equality, as long as no
// coordinate is rounded by it: the exponent is clamped so that none
// underflows below the normal range (when scaling down) and none comes
// near overflow (when scaling up). The triangulation and hull of the
// scaled copy are then those of the points themselves.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <span>

#include "hullpeel/layer_types.h"

namespace hullpeel {

namespace subset_scale_detail {

// Within 2^±64 of 1 the filters' bounds (differences from 1e-97 to 1e102,
// hull/orientation_filter.h) hold for any data whose points are not packed
// closer than 2^-30 of their magnitude.
inline constexpr int kLeaveWithin = 64;
inline constexpr size_t kSample = 63;

inline double largestOf(const Point3& p) {
    return std::fmax(std::fabs(p.x), std::fmax(std::fabs(p.y), std::fabs(p.z)));
}

// The wanted exponent clamped so that scaling by it rounds no coordinate
// of magnitude in [smallest, largest] (smallest the least nonzero one).
int exactExponent(int wanted, double largest, double smallest);

}  // namespace subset_scale_detail

// The k for which 2^k brings the median magnitude of a sample of the
// subset (the largest coordinate of each of 63 evenly spaced points) into
// [1, 2), as far as every coordinate stays exact; 0 when that median is
// within 2^±64 already (the common case, decided from the sample alone).
// |k| <= 1000. `at(i)` gives the subset's point i, i < count.
template <class At>
int subsetScaleExponent(size_t count, At at) {
    using namespace subset_scale_detail;
    std::array<int, kSample> exponents;
    size_t taken = 0, sampled = std::min(count, kSample);
    for (size_t k = 0; k < sampled; ++k) {
        double m = largestOf(at(k * count / sampled));
        if (m > 0)
            exponents[taken++] = std::ilogb(m);
    }
    if (taken == 0)
        return 0;
    auto middle = exponents.begin() + static_cast<std::ptrdiff_t>(taken / 2);
    std::nth_element(exponents.begin(), middle, exponents.begin() + static_cast<std::ptrdiff_t>(taken));
    if (std::abs(*middle) <= kLeaveWithin)
        return 0;
    double largest = 0, smallest = HUGE_VAL;
    for (size_t i = 0; i < count; ++i) {
        const Point3& p = at(i);
        for (double c : {p.x, p.y, p.z}) {
            double a = std::fabs(c);
            largest = std::fmax(largest, a);
            if (a > 0)
                smallest = std::fmin(smallest, a);
        }
    }
    return exactExponent(-*middle, largest, smallest);
}

// p times 2^k, for a k from subsetScaleExponent: |k| <= 1000, so 2^k is a
// normal double and the products are exact (normal, or a subnormal scaled
// up).
inline Point3 scaledBy(const Point3& p, double factor) { return {p.x * factor, p.y * factor, p.z * factor}; }

inline double powerOfTwo(int k) { return std::ldexp(1.0, k); }

// 2^k for the subset of `points` that `subset` indexes.
inline double subsetScaleFactor(std::span<const Point3> points, std::span<const uint32_t> subset) {
    return powerOfTwo(subsetScaleExponent(subset.size(), [&](size_t k) -> const Point3& { return points[subset[k]]; }));
}

}  // namespace hullpeel
