#include "space/lp_rows.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>

#include "base/double_lanes.h"

namespace hullpeel {

bool scaledOf(const DistinctRows& rows, std::span<const uint32_t> candidates, Scaled& s) {
    const size_t d = rows.dimension;
    s.values.resize(candidates.size() * d);
    s.exponents.resize(d);
    for (size_t a = 0; a < d; ++a) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (uint32_t r : candidates) {
            low = std::min(low, rows.row(r)[a]);
            high = std::max(high, rows.row(r)[a]);
        }
        const double half = high / 2 - low / 2;
        if (!(half > 0))
            return false;  // flat along an axis: the hull's own route
        const int e = std::ilogb(half) + 1;
        const double centre = high / 2 + low / 2;
        s.exponents[a] = e;
        for (size_t j = 0; j < candidates.size(); ++j) {
            const double v = std::ldexp(rows.row(candidates[j])[a] - centre, -e);
            if (!std::isfinite(v))
                return false;
            s.values[j * d + a] = v;
        }
    }
    return true;
}

void spatialOrder(const Scaled& s, size_t d, std::vector<uint32_t>& order, size_t first, size_t last) {
    while (last - first > 32) {
        size_t widest = 0;
        double spread = -1;
        for (size_t a = 0; a < d; ++a) {
            double low = std::numeric_limits<double>::infinity(), high = -low;
            for (size_t i = first; i < last; i += 1 + (last - first) / 64) {
                low = std::min(low, s.values[size_t{order[i]} * d + a]);
                high = std::max(high, s.values[size_t{order[i]} * d + a]);
            }
            if (high - low > spread) {
                spread = high - low;
                widest = a;
            }
        }
        const size_t middle = first + (last - first) / 2;
        std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(first),
                         order.begin() + static_cast<std::ptrdiff_t>(middle),
                         order.begin() + static_cast<std::ptrdiff_t>(last), [&](uint32_t x, uint32_t y) {
                             return s.values[size_t{x} * d + widest] < s.values[size_t{y} * d + widest];
                         });
        spatialOrder(s, d, order, first, middle);
        first = middle;
    }
}

void clearAxisRows(AxisRows& rows, size_t d) {
    rows.d = d;
    rows.count = 0;
    for (size_t a = 0; a < kMostAxes; ++a) {
        rows.axis[a].assign(a < d ? kAlongLanes : 0, 0.0);
        for (size_t level = 0; level < 2; ++level) {
            rows.low[level][a].clear();
            rows.high[level][a].clear();
        }
        rows.largest[a] = 0;
    }
}

void pushAxisRow(AxisRows& rows, const double* row) {
    const bool opens[2] = {rows.count % kBoxRows == 0, rows.count % (kBoxRows * kGroupBoxes) == 0};
    for (size_t a = 0; a < rows.d; ++a) {
        rows.axis[a][rows.count] = row[a];
        rows.axis[a].push_back(0.0);
        rows.largest[a] = std::max(rows.largest[a], std::fabs(row[a]));
        for (size_t level = 0; level < 2; ++level) {
            auto& low = rows.low[level][a];
            auto& high = rows.high[level][a];
            if (opens[level]) {
                low.push_back(row[a]);
                high.push_back(row[a]);
            } else {
                low.back() = std::min(low.back(), row[a]);
                high.back() = std::max(high.back(), row[a]);
            }
        }
    }
    ++rows.count;
}

BoxBound boxBoundAlong(const AxisRows& rows, const double* h, double offset) {
    // A row's sum offset + h . p is at most its box's exact bound, and its
    // floating sum at most the bound's: the same products added in the
    // same order, each rounding monotone. The margin holds it so should a
    // compiler fuse a product and a sum in one but not the other: each sum
    // is within (d + 2) 2^-53 of offset's and the products' magnitude of
    // the exact one (and 2^-1074 a product below the normal range), and
    // 2^-45 of it covers both for d <= 8.
    BoxBound bound;
    bound.d = rows.d;
    bound.offset = offset;
    double magnitude = std::fabs(offset);
    for (size_t a = 0; a < rows.d; ++a) {
        bound.h[a] = h[a];
        for (size_t level = 0; level < 2; ++level)
            bound.corner[level][a] = h[a] < 0 ? rows.low[level][a].data() : rows.high[level][a].data();
        magnitude += std::fabs(h[a]) * rows.largest[a];
    }
    bound.margin = magnitude * 0x1p-45 + 0x1p-1000;
    return bound;
}

namespace {


// Rows 2 W at a time in two vectors of W lanes (two sums in flight hide
// the additions' latency); no fused multiply-add, so each sum is a row's
// loop's. Rows past the last are the zeros after it: at most
// kAlongLanes - 1 are read. The largest is kept on the way, in the lanes
// (a pass of its own took a third of the scan's time). D, when not 0, is
// rows.d known to the compiler: the axes' pointers and h's broadcasts then
// stay in registers across the blocks.
template <class Lanes, size_t W, size_t D>
__attribute__((always_inline)) inline double alongIn(const AxisRows& rows, const double* h, double offset,
                                                     size_t first, size_t n, double* out) {
    static_assert(2 * W <= kAlongLanes && kAlongBlock % (2 * W) == 0);
    const size_t d = D != 0 ? D : rows.d;
    const double* axis[kMostAxes];
    for (size_t a = 0; a < d; ++a)
        axis[a] = rows.axis[a].data() + first;
    const double none = -std::numeric_limits<double>::infinity();
    Lanes start, most;
    for (size_t i = 0; i < W; ++i) {
        start[i] = offset;
        most[i] = none;
    }
    double top = none;
    for (size_t k = 0; k < n; k += 2 * W) {
        Lanes low = start;
        Lanes high = start;
        // Unrolled: with d fixed GCC at -O2 still kept the loop (its
        // control took a fifth of the scan's instructions).
#pragma GCC unroll 8
        for (size_t a = 0; a < d; ++a) {
            Lanes x, y;
            std::memcpy(&x, axis[a] + k, sizeof x);
            std::memcpy(&y, axis[a] + k + W, sizeof y);
            low += h[a] * x;
            high += h[a] * y;
        }
        std::memcpy(out + k, &low, sizeof low);
        std::memcpy(out + k + W, &high, sizeof high);
        if (k + 2 * W <= n) {
            most = low > most ? low : most;
            most = high > most ? high : most;
        } else {
            for (size_t j = k; j < n; ++j)
                top = std::max(top, out[j]);
        }
    }
    for (size_t i = 0; i < W; ++i)
        top = std::max(top, most[i]);
    return top;
}

double alongNarrow(const AxisRows& rows, const double* h, double offset, size_t first, size_t n, double* out) {
    return alongIn<Two, 2, 0>(rows, h, offset, first, n, out);
}

#if defined(__x86_64__) || defined(__i386__)
__attribute__((target("avx2"))) double alongWide(const AxisRows& rows, const double* h, double offset, size_t first,
                                                 size_t n, double* out) {
    // The 4- and 5-d routes take most of their time here.
    if (rows.d == 4)
        return alongIn<Four, 4, 4>(rows, h, offset, first, n, out);
    if (rows.d == 5)
        return alongIn<Four, 4, 5>(rows, h, offset, first, n, out);
    return alongIn<Four, 4, 0>(rows, h, offset, first, n, out);
}

#else
double alongWide(const AxisRows& rows, const double* h, double offset, size_t first, size_t n, double* out) {
    return alongNarrow(rows, h, offset, first, n, out);
}
#endif

// Set before main: the processor's table is read first.
const bool hasAvx2 = processorHasAvx2();

}  // namespace

// AVX2 where the processor has it, SSE2 (sure to be there) elsewhere. The
// pricing and the certificates' passes took 77 % of the 5-d route's time
// one row at a time.
double alongBlock(const AxisRows& rows, const double* h, double offset, size_t first, size_t n, double* out) {
    return hasAvx2 ? alongWide(rows, h, offset, first, n, out) : alongNarrow(rows, h, offset, first, n, out);
}

}  // namespace hullpeel
