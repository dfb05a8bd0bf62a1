#include "space/deep_sample.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "hull/qhull_rows.h"

namespace hullpeel {

namespace {

// qhull sees each axis moved near [-1, 1] by a power of two: it crashes
// on coordinates beyond about 1e154 and loses sets near the smallest
// doubles (exact_hull_nd.cpp does the same before its proposals).
std::vector<double> packedNearUnit(std::span<const double> rows, size_t d, std::span<const uint32_t> sample) {
    std::vector<double> packed(sample.size() * d);
    for (size_t a = 0; a < d; ++a) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (uint32_t r : sample) {
            low = std::min(low, rows[size_t{r} * d + a]);
            high = std::max(high, rows[size_t{r} * d + a]);
        }
        double half = high / 2 - low / 2;
        int e = half > 0 ? std::ilogb(half) + 1 : 0;
        double centre = std::ldexp(high, -e) / 2 + std::ldexp(low, -e) / 2;
        for (size_t j = 0; j < sample.size(); ++j)
            packed[j * d + a] = std::ldexp(rows[size_t{sample[j]} * d + a], -e) - centre;
    }
    return packed;
}

}  // namespace

std::vector<uint32_t> deepSampleOf(std::span<const double> rows, size_t dimension, std::span<const uint32_t> left,
                                   size_t sampleSize, double peelShare) {
    // Every step-th row: the rows left are in no order that follows
    // their places, and the peeling only needs a spread of them.
    const size_t step = std::max<size_t>(1, left.size() / std::max<size_t>(1, sampleSize));
    std::vector<uint32_t> sample;
    for (size_t j = 0; j < left.size(); j += step)
        sample.push_back(left[j]);
    const std::vector<double> packed = packedNearUnit(rows, dimension, sample);
    std::vector<uint32_t> remaining(sample.size());
    for (uint32_t p = 0; p < remaining.size(); ++p)
        remaining[p] = p;
    const size_t wanted = static_cast<size_t>(double(sample.size()) * (1 - peelShare));
    std::vector<double> part;
    std::vector<uint8_t> peeled(sample.size(), 0);
    while (remaining.size() > wanted) {
        part.clear();
        for (uint32_t p : remaining)
            part.insert(part.end(), packed.begin() + static_cast<std::ptrdiff_t>(p * dimension),
                        packed.begin() + static_cast<std::ptrdiff_t>((p + 1) * dimension));
        QhullResult result = qhullRowVertices(part, dimension, remaining);
        if (!result.vertices || result.vertices->empty())
            return {};
        for (uint32_t p : *result.vertices)
            peeled[p] = 1;
        std::erase_if(remaining, [&](uint32_t p) { return peeled[p] != 0; });
    }
    if (remaining.size() < 2 * (dimension + 1))
        return {};
    std::vector<uint32_t> deep(remaining.size());
    for (size_t j = 0; j < remaining.size(); ++j)
        deep[j] = sample[remaining[j]];
    return deep;
}

}  // namespace hullpeel
