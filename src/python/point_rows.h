// The points of a call, from anything numpy.asarray(points, dtype=float64)
// turns into shape (n, 3), read in place when the array allows it.
#pragma once

#include <pybind11/numpy.h>

#include <span>

#include "layers/convex_layers.h"

struct PointRows {
    pybind11::array array;  // owns the buffer while the GIL is released
    std::span<const hullpeel::Point3> rows;
};

// A C-contiguous, aligned float64 array is used as it is; anything else is
// converted once. Raises ValueError for a shape other than (n, 3), naming
// the argument; an empty one-dimensional array counts as no points.
PointRows pointRows(pybind11::handle points, const char* argument = "points");
