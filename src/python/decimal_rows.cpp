/*
 * Chooses between peeling the caller's doubles in place and peeling a copy moved onto a decimal
 * grid. The cheap test `wantsGrid` comes first; then the digits found on the axes make a grid, and
 * a grid that changes nothing sends the call back to the input's own buffer. Results carry spans,
 * either into the input or into their own vector, so the input must outlive a result made without
 * a copy.
 */
#include "python/decimal_rows.h"

#include <string>

#include "hullpeel/decimal_grid.h"
#include "python/error_messages.h"

namespace py = pybind11;
using hullpeel::Point3;

namespace {

// Leaves the vector empty and views the input, so no coordinate is copied.
PeeledRows asGiven(const PointRows& input) { return {{}, input.coordinates, input.rows}; }

// The spans point into the vector's heap buffer. Moving the result keeps that buffer and the spans
// with it, but a copy's spans would still point into the original's vector.
PeeledRows onGrid(const PointRows& input, const hullpeel::DecimalGrid& grid) {
    PeeledRows peeled;
    peeled.onGrid.assign(input.coordinates.begin(), input.coordinates.end());
    hullpeel::moveOntoGrid(grid, peeled.onGrid);
    peeled.coordinates = peeled.onGrid;
    // Three consecutive doubles are read as one point, so 12 coordinates give 4 rows. With another
    // dimension `rows` stays empty and callers must use `coordinates`.
    if (input.dimension == 3)
        peeled.rows = {reinterpret_cast<const Point3*>(peeled.onGrid.data()), peeled.onGrid.size() / 3};
    return peeled;
}

bool wantsGrid(const PointRows& input, hullpeel::ValuesMeant values, hullpeel::LayerEngine engine) {
    return values == hullpeel::ValuesMeant::decimal && engine == hullpeel::LayerEngine::exact &&
           !input.coordinates.empty();
}

}  // namespace

hullpeel::ValuesMeant valuesNamed(py::handle values) {
    if (py::isinstance<py::str>(values)) {
        std::string name = values.cast<std::string>();
        if (name == "decimal")
            return hullpeel::ValuesMeant::decimal;
        if (name == "binary")
            return hullpeel::ValuesMeant::binary;
    }
    // Reached both by a string of another name and by a value that is no string.
    throw py::value_error(messages::valuesValue(values));
}

PeeledRows peeledRows(const PointRows& input, hullpeel::ValuesMeant values, hullpeel::LayerEngine engine) {
    if (!wantsGrid(input, values, engine))
        return asGiven(input);
    std::vector<hullpeel::AxisDigits> digits = hullpeel::axisDigitsOf(input.coordinates, input.dimension);
    std::span<const double> sets[] = {input.coordinates};
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, digits);
    return hullpeel::changesNothing(grid) ? asGiven(input) : onGrid(input, grid);
}

void peeledOnSharedGrid(const PointRows& data, const PointRows& queries, hullpeel::ValuesMeant values,
                        hullpeel::LayerEngine engine, PeeledRows& peeledData, PeeledRows& peeledQueries) {
    // Set first so that both early returns below leave usable results.
    peeledData = asGiven(data);
    peeledQueries = asGiven(queries);
    // Both sides share `values` and `engine`, so the two tests can differ only by one side being
    // empty; one side with points is enough to need a grid.
    if (!wantsGrid(data, values, engine) && !wantsGrid(queries, values, engine))
        return;
    // An empty side is no points of 3 dimensions: the other side's counts.
    const size_t d = data.coordinates.empty() ? queries.dimension : data.dimension;
    std::vector<hullpeel::AxisDigits> digits = hullpeel::axisDigitsOf(data.coordinates, d);
    std::vector<hullpeel::AxisDigits> queryDigits = hullpeel::axisDigitsOf(queries.coordinates, d);
    // The queries' digits join the data's before the grid is built, since one grid has to serve
    // both sides.
    for (size_t axis = 0; axis < d; ++axis)
        hullpeel::takeDigits(digits[axis], queryDigits[axis]);
    std::span<const double> sets[] = {data.coordinates, queries.coordinates};
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, digits);
    if (hullpeel::changesNothing(grid))
        return;
    // Both sides move together: leaving one as given would compare points from different grids.
    peeledData = onGrid(data, grid);
    peeledQueries = onGrid(queries, grid);
}
