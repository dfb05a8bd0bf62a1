#include "queries/facet_filter.h"

#include <algorithm>
#include <array>
#include <cfloat>
#include <cmath>

#include "base/fixed_dimension.h"

namespace hullpeel {

namespace {

// The filter of a facet: with n its normal in doubles (outer side
// positive), c = n . b (b the facet's first row), g = n . q - c in
// round-to-nearest, the exact outward form differs from g by at most
// slope * max|q_i| + bound. That covers n's distance to the form's
// enclosed cofactors (delta), the rounding of the m + 1 products and
// sums of g and of c (below 2^-48 of their magnitudes for m <= 8) and
// underflow; both terms are taken a little larger. A facet whose
// enclosure is not finite gets an infinite slope: every sign exact.
constexpr double kRounding = 0x1p-48;
constexpr double kMargin = 1 + 0x1p-40;
constexpr double kUnderflow = 0x1p-1000;

}  // namespace

void appendFacetFilter(std::vector<double>& filter, const HyperplaneForm& form, const double* base, size_t m,
                       int outward) {
    const size_t start = filter.size();
    filter.resize(start + m + 3);
    double* out = filter.data() + start;
    double offset = 0, absProducts = 0, normalSum = 0, deltaSum = 0, deltaBase = 0;
    bool finite = form.usable;
    for (size_t i = 0; i < m && finite; ++i) {
        const double lo = form.low[i], hi = form.high[i];
        finite = std::isfinite(lo) && std::isfinite(hi);
        const double n = outward * (lo / 2 + hi / 2);
        const double delta = (hi - lo) + std::fabs(n) * 0x1p-50 + kUnderflow;
        out[i] = n;
        offset += n * base[i];
        absProducts += std::fabs(n * base[i]);
        normalSum += std::fabs(n);
        deltaSum += delta;
        deltaBase += delta * std::fabs(base[i]);
    }
    double slope = (normalSum * kRounding + deltaSum) * kMargin;
    double bound = ((std::fabs(offset) + absProducts) * kRounding + deltaBase) * kMargin + kUnderflow;
    if (!finite || !std::isfinite(slope) || !std::isfinite(bound) || !std::isfinite(offset)) {
        std::fill(out, out + m, 0.0);
        offset = 0;
        slope = bound = INFINITY;
    }
    out[m] = offset;
    out[m + 1] = slope;
    out[m + 2] = bound;
}

std::vector<double> filterBlocksOf(const std::vector<double>& filters, size_t m) {
    const size_t stride = m + 3, facets = filters.size() / stride;
    const size_t blocks = (facets + kFacetBlock - 1) / kFacetBlock;
    std::vector<double> out(blocks * stride * kFacetBlock, 0.0);
    for (size_t f = 0; f < blocks * kFacetBlock; ++f) {
        double* block = out.data() + (f / kFacetBlock) * stride * kFacetBlock + f % kFacetBlock;
        for (size_t i = 0; i < stride; ++i)
            block[i * kFacetBlock] = f < facets ? filters[f * stride + i] : i == m ? 1.0 : 0.0;
    }
    return out;
}

int filteredSide(const std::vector<double>& blocks, size_t m, size_t f, const double* own, double largest) {
    const size_t stride = m + 3;
    const double* block = blocks.data() + (f / kFacetBlock) * stride * kFacetBlock + f % kFacetBlock;
    double g = -block[m * kFacetBlock];
    for (size_t i = 0; i < m; ++i)
        g += block[i * kFacetBlock] * own[i];
    const double error = block[(m + 1) * kFacetBlock] * largest + block[(m + 2) * kFacetBlock];
    if (g > error && g <= DBL_MAX)
        return 1;
    if (g < -error && g >= -DBL_MAX)
        return -1;
    return 0;
}

namespace {

// Whether the filter puts q strictly inside every facet of a block: one
// pass without branches, m known to the compiler (about twice as fast as a
// loop over m, on 10^4 queries in 5-d); a facet it cannot settle is
// looked at on its own.
template <size_t M>
bool blockInsideOf(const double* block, const double* own, double largest) {
    std::array<double, kFacetBlock> g;
    for (size_t j = 0; j < kFacetBlock; ++j)
        g[j] = -block[M * kFacetBlock + j];
    for (size_t i = 0; i < M; ++i)
        for (size_t j = 0; j < kFacetBlock; ++j)
            g[j] += block[i * kFacetBlock + j] * own[i];
    bool all = true;
    for (size_t j = 0; j < kFacetBlock; ++j) {
        const double error = block[(M + 1) * kFacetBlock + j] * largest + block[(M + 2) * kFacetBlock + j];
        all &= g[j] < -error && g[j] >= -DBL_MAX;
    }
    return all;
}

}  // namespace

bool blockInside(const double* block, size_t m, const double* own, double largest) {
    return withFixedDimension<2>(m, [&](auto M) { return blockInsideOf<M()>(block, own, largest); });
}

}  // namespace hullpeel
