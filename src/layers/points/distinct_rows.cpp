#include "points/distinct_rows.h"

#include <algorithm>
#include <cmath>
#include <numeric>

#include "hullpeel/layer_errors.h"
#include "threads/pool_use.h"

namespace hullpeel {

DistinctRows distinctRowsOf(const PointRows& rows) {
    const size_t d = rows.dimension, count = rows.size();
    // -0.0 and 0.0 are one value; adding 0.0 turns the first into the second.
    std::vector<double> values(count * d);
    for (size_t i = 0; i < count; ++i) {
        for (size_t a = 0; a < d; ++a) {
            double v = rows.coordinates[i * d + a];
            if (!std::isfinite(v))
                throw NonFinitePoint(i);
            values[i * d + a] = v + 0.0;
        }
    }
    auto less = [&](uint32_t p, uint32_t q) {
        const double *a = values.data() + size_t{p} * d, *b = values.data() + size_t{q} * d;
        for (size_t k = 0; k < d; ++k)
            if (a[k] != b[k])
                return a[k] < b[k];
        return false;
    };
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    sortOnPoolIfLarge(order.begin(), order.end(), less);
    DistinctRows out;
    out.dimension = d;
    out.distinctOf.resize(count);
    out.coordinates.reserve(count * d);
    for (size_t k = 0; k < count; ++k) {
        if (k == 0 || less(order[k - 1], order[k])) {
            const double* p = values.data() + size_t{order[k]} * d;
            out.coordinates.insert(out.coordinates.end(), p, p + d);
            out.copies.push_back(0);
        }
        out.distinctOf[order[k]] = static_cast<uint32_t>(out.copies.size() - 1);
        ++out.copies.back();
    }
    return out;
}

}  // namespace hullpeel
