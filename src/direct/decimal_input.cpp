/*
 * Moves point tables onto a decimal grid derived from their values and noted digits, either in
 * place or in a copy. Each variant views its rows as plain doubles, computes the grid from them
 * before any is changed, and skips the move when the grid would change nothing.
 */
#include "direct/decimal_input.h"

#include <cstddef>
#include <span>
#include <type_traits>

#include "hullpeel/decimal_grid.h"

// The grid works on rows of doubles; a 3-d table's points are such rows.
static_assert(std::is_standard_layout_v<hullpeel::Point3> && sizeof(hullpeel::Point3) == 3 * sizeof(double));

namespace {

// The span views the table's own storage, so writing through it changes the table; it is void once
// that vector reallocates.
std::span<double> rowsOf(PointTable& table) {
    if (table.dimension == 3 || table.dimension == 0)
        return {reinterpret_cast<double*>(table.points.data()), table.points.size() * 3};
    return table.coordinates;
}

std::span<double> rowsOf(std::vector<hullpeel::Point3>& points) {
    return {reinterpret_cast<double*>(points.data()), points.size() * 3};
}

// The digits of both tables, axis by axis.
std::vector<hullpeel::AxisDigits> digitsOfBoth(const PointTable& data, const PointTable& queries) {
    // A copy, resized to one entry per data axis; axes that the queries do not have keep the
    // data's digits.
    std::vector<hullpeel::AxisDigits> digits = data.axisDigits;
    digits.resize(data.dimension);
    for (size_t axis = 0; axis < digits.size() && axis < queries.axisDigits.size(); ++axis)
        hullpeel::takeDigits(digits[axis], queries.axisDigits[axis]);
    return digits;
}

}  // namespace

// Both conditions are needed, since --engine qhull peels doubles even when --values is left at
// decimal.
bool peelsDecimalValues(const CommandLine& line) {
    return line.values == hullpeel::ValuesMeant::decimal && line.engine == hullpeel::LayerEngine::exact;
}

void moveTableOntoGrid(PointTable& table) {
    std::span<double> rows = rowsOf(table);
    std::span<const double> sets[] = {rows};
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, table.axisDigits);
    if (!hullpeel::changesNothing(grid))
        hullpeel::moveOntoGrid(grid, rows);
}

void moveTablesOntoSharedGrid(PointTable& data, PointTable& queries) {
    std::span<double> dataRows = rowsOf(data), queryRows = rowsOf(queries);
    std::span<const double> sets[] = {dataRows, queryRows};
    // One grid is computed from both sets before either moves, so equal values in the two tables
    // stay equal.
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, digitsOfBoth(data, queries));
    if (hullpeel::changesNothing(grid))
        return;
    hullpeel::moveOntoGrid(grid, dataRows);
    hullpeel::moveOntoGrid(grid, queryRows);
}

// Works on a copy, leaving table.points with the file's values.
std::vector<hullpeel::Point3> pointsOnGrid(const PointTable& table) {
    std::vector<hullpeel::Point3> points = table.points;
    std::span<const double> sets[] = {rowsOf(points)};
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, table.axisDigits);
    if (!hullpeel::changesNothing(grid))
        hullpeel::moveOntoGrid(grid, rowsOf(points));
    return points;
}

std::vector<double> rowsOnGrid(const PointTable& table) {
    std::vector<double> rows = table.coordinates;
    std::span<const double> sets[] = {rows};
    hullpeel::DecimalGrid grid = hullpeel::decimalGridOf(sets, table.axisDigits);
    if (!hullpeel::changesNothing(grid))
        hullpeel::moveOntoGrid(grid, rows);
    return rows;
}
