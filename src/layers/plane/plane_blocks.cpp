/*
 * Cuts points already sorted by x into a grid of cells, and finds the outside points close to a
 * cell. planeBlocks makes the columns as runs of consecutive indices and sorts each run by y, so a
 * cell is just a range of byColumn. cellMargin depends on both orders: x order by index tells it
 * which columns to visit, and y order within a column lets it search by bisection.
 */
#include "plane/plane_blocks.h"

#include <algorithm>
#include <cmath>

#include "threads/pool_use.h"

namespace hullpeel {

namespace {

constexpr double kMarginSpacings = 2.0;
constexpr size_t kWidthSamples = 64;

// What the middle three quarters of `values` span, stretched to all of them.
double middleWidth(std::vector<double>& values) {
    if (values.size() < 2)
        return 0;
    std::sort(values.begin(), values.end());
    size_t cut = values.size() / 8;
    // With 64 values, cut is 8 and the span is values[55] - values[8]; below 8 values nothing is
    // cut, yet the span is still stretched.
    return (values[values.size() - 1 - cut] - values[cut]) * 4 / 3;
}

}  // namespace

size_t PlaneBlocks::cellFrom(size_t block) const {
    size_t column = block / rows, row = block % rows;
    size_t length = columnStart[column + 1] - columnStart[column];
    return columnStart[column] + length * row / rows;
}

size_t PlaneBlocks::cellTo(size_t block) const {
    size_t column = block / rows, row = block % rows;
    size_t length = columnStart[column + 1] - columnStart[column];
    // Equals cellFrom of the next row, so cells tile the column without gaps: length 10 in 3 rows
    // cuts at 0, 3, 6, 10.
    return columnStart[column] + length * (row + 1) / rows;
}

PlaneBlocks planeBlocks(std::span<const Point3> points, size_t blocks) {
    const size_t n = points.size();
    size_t columns = std::max<size_t>(1, static_cast<size_t>(std::lround(std::sqrt(double(blocks)))));
    // No more columns than points, so that with points present every column has one; cellMargin
    // reads each column's first and last index.
    columns = std::min(columns, std::max<size_t>(1, n));
    PlaneBlocks out;
    // Rounds down, so the count can differ from the request: 8 blocks give 3 columns of 2 rows, 6
    // cells.
    out.rows = std::max<size_t>(1, blocks / columns);
    out.byColumn.resize(n);
    out.columnStart.resize(columns + 1);
    for (size_t c = 0; c <= columns; ++c)
        out.columnStart[c] = n * c / columns;
    for (size_t i = 0; i < n; ++i)
        out.byColumn[i] = static_cast<uint32_t>(i);
    forEachOnPoolIfLarge(columns, n, [&](size_t c) {
        std::sort(out.byColumn.begin() + static_cast<std::ptrdiff_t>(out.columnStart[c]),
                  out.byColumn.begin() + static_cast<std::ptrdiff_t>(out.columnStart[c + 1]),
                  [&](uint32_t i, uint32_t j) { return points[i].y < points[j].y; });
    });
    return out;
}

std::vector<uint32_t> cellMargin(const PlaneBlocks& blocks, std::span<const Point3> points, size_t block) {
    const size_t from = blocks.cellFrom(block), to = blocks.cellTo(block), own = to - from;
    std::vector<uint32_t> margin;
    if (own == 0)
        return margin;
    const std::span<const uint32_t> cell(blocks.byColumn.data() + from, own);
    double loX = points[cell[0]].x, hiX = loX;
    for (uint32_t i : cell) {
        loX = std::min(loX, points[i].x);
        hiX = std::max(hiX, points[i].x);
    }
    const double loY = points[cell.front()].y, hiY = points[cell.back()].y;
    std::vector<double> xs, ys;
    for (size_t k = 0; k < std::min(own, kWidthSamples); ++k) {
        const Point3& p = points[cell[k * own / std::min(own, kWidthSamples)]];
        xs.push_back(p.x);
        ys.push_back(p.y);
    }
    const double wx = middleWidth(xs), wy = middleWidth(ys);
    // If one width is zero, the cell is treated as a line and the other width is divided by the
    // count.
    const double spacing = wx > 0 && wy > 0 ? std::sqrt(wx * wy / double(own)) : (wx + wy) / double(own);
    const double reach = kMarginSpacings * spacing;
    const double qLoX = loX - reach, qHiX = hiX + reach, qLoY = loY - reach, qHiY = hiY + reach;
    const size_t column = block / blocks.rows, columns = blocks.columnStart.size() - 1;
    auto scan = [&](size_t c) {
        auto begin = blocks.byColumn.begin() + static_cast<std::ptrdiff_t>(blocks.columnStart[c]);
        auto end = blocks.byColumn.begin() + static_cast<std::ptrdiff_t>(blocks.columnStart[c + 1]);
        auto first = std::lower_bound(begin, end, qLoY, [&](uint32_t i, double y) { return points[i].y < y; });
        for (auto k = first; k != end && points[*k].y <= qHiY; ++k) {
            size_t at = static_cast<size_t>(k - blocks.byColumn.begin());
            // The cell's own points are recognised by position in byColumn, not by coordinates.
            if (at >= from && at < to)
                continue;
            if (points[*k].x >= qLoX && points[*k].x <= qHiX)
                margin.push_back(*k);
        }
    };
    // A column's x range runs from its first index to its last.
    scan(column);
    // columnStart serves here as a point index, bypassing byColumn, whose y order would not give
    // the column's largest x.
    for (size_t c = column; c-- > 0 && points[blocks.columnStart[c + 1] - 1].x >= qLoX;)
        scan(c);
    for (size_t c = column + 1; c < columns && points[blocks.columnStart[c]].x <= qHiX; ++c)
        scan(c);
    return margin;
}

}  // namespace hullpeel
