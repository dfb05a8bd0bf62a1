// The points of a file as the exact engine peels them: on the decimal
// grid of their digits as written (hullpeel/decimal_grid.h), so that the
// layers are those of the decimal values, unless --values binary or
// --engine qhull asks for the doubles. The reader notes the digits
// (PointCsvOptions::noteDigits) only when they will be used.
#pragma once

#include <vector>

#include "direct/command_line.h"
#include "direct/point_csv.h"

// Whether the run peels the decimal values.
bool peelsDecimalValues(const CommandLine& line);

// Moves the table's points onto their grid, in place (the layers and the
// depths need the file's values no more).
void moveTableOntoGrid(PointTable& table);

// The data and the queries of a depth run onto one grid, so that a query
// on a face in decimal terms is on it.
void moveTablesOntoSharedGrid(PointTable& data, PointTable& queries);

// The 3-d points on their grid, for a run whose mesh keeps the file's
// values as its vertices.
std::vector<hullpeel::Point3> pointsOnGrid(const PointTable& table);

// The same for the rows of a file of another dimension (table.coordinates).
std::vector<double> rowsOnGrid(const PointTable& table);
