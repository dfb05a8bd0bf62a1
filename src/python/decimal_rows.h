// The rows of a call as the exact engine peels them: with values="decimal"
// (the default), each axis on the grid of its values' shortest decimals
// (hullpeel/decimal_grid.h), the decimals repr shows and numpy.loadtxt read,
// so that an array loaded from a file peels as hullpeel-direct peels the
// file; with values="binary", or engine="qhull", the doubles themselves.
#pragma once

#include <pybind11/pybind11.h>

#include <span>
#include <vector>

#include "hullpeel/convex_layers.h"
#include "hullpeel/decimal_digits.h"
#include "python/point_rows.h"

// Raises ValueError naming the value it was given.
hullpeel::ValuesMeant valuesNamed(pybind11::handle values);

// The rows the engine peels: the input's own buffer when the grid changes
// nothing (or the doubles are asked for), else a copy on the grid.
struct PeeledRows {
    std::vector<double> onGrid;
    std::span<const double> coordinates;
    std::span<const hullpeel::Point3> rows;  // when the dimension is 3
};

// Each is called with the GIL released: it reads the arrays only.
PeeledRows peeledRows(const PointRows& input, hullpeel::ValuesMeant values, hullpeel::LayerEngine engine);

// The data and the queries of peeling_depth on one grid, so that a query
// on a face in decimal terms is on it.
void peeledOnSharedGrid(const PointRows& data, const PointRows& queries, hullpeel::ValuesMeant values,
                        hullpeel::LayerEngine engine, PeeledRows& peeledData, PeeledRows& peeledQueries);
