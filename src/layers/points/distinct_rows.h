// Rows of any dimension with equal values merged, as distinct_points.h
// does for 3-d points: the peeling sees each value once.
#pragma once

#include <cstdint>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

struct DistinctRows {
    std::vector<double> coordinates;   // each value once, row-major, -0.0 as 0.0
    size_t dimension = 0;
    std::vector<uint32_t> distinctOf;  // for every input row
    std::vector<uint32_t> copies;      // input rows of each distinct row

    size_t size() const { return copies.size(); }
    const double* row(size_t i) const { return coordinates.data() + i * dimension; }
};

// Throws NonFinitePoint for the first row holding a NaN or an infinity.
DistinctRows distinctRowsOf(const PointRows& rows);

}  // namespace hullpeel
