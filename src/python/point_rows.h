// The points of a call, from anything numpy.asarray(points, dtype=float64)
// turns into shape (n, d), read in place when the array allows it.
#pragma once

#include <pybind11/numpy.h>

#include <cstddef>
#include <span>

#include "hullpeel/convex_layers.h"

struct PointRows {
    pybind11::array array;  // owns the buffer while the GIL is released
    size_t dimension = 3;
    std::span<const double> coordinates;  // the rows one after the other
    std::span<const hullpeel::Point3> rows;  // the same rows when dimension is 3, else empty
    size_t size() const { return dimension == 0 ? 0 : coordinates.size() / dimension; }
};

// A C-contiguous, aligned float64 array is used as it is; anything else is
// converted once. Raises ValueError for a shape other than (n, 3), naming
// the argument and `function` (the 3-d one that refuses it); an empty
// one-dimensional array counts as no points.
PointRows pointRows(pybind11::handle points, const char* argument, const char* function);

// The same for the dimensions peeling_depth takes (hullpeel::depthTakes).
PointRows depthRows(pybind11::handle points, const char* argument);

// The same for shape (n, d) with d from 2 to 8, for convex_layers; an empty
// one-dimensional array is no points of 3 dimensions.
PointRows pointRowsOfAnyDimension(pybind11::handle points);
