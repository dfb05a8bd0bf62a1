// The result of --depth-of on standard output: one depth per query line,
// in query order, as a whole number, or with --normalize as the shortest
// decimal that reads back to the double (0.25, 0.3333333333333333); with
// --labels as `label,depth`, the query file's label bytes as they were.
#pragma once

#include <cstdint>
#include <span>

#include "direct/command_line.h"
#include "direct/point_csv.h"

// `divisor` is the number of data points or of layers for --normalize; a
// depth over a divisor of 0 (no data) is printed as 0. Throws Failure
// naming "<stdout>".
void writeDepths(std::span<const uint32_t> depths, const PointTable& queries, bool withLabels, Normalize normalize,
                 size_t divisor);
