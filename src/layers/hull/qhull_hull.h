// Extreme points by the qhull library in process, with the options of the
// qhull program's plain "qhull o": facets merged as qhull merges them, so
// the vertices are the ones the program would name. Floating point, like
// the program: near-flat or near-degenerate sets get qhull's answer.
#pragma once

#include <cstdint>
#include <span>

#include "hull/qhull_rows.h"
#include "hullpeel/layer_types.h"

namespace hullpeel {

// The vertices of qhull's hull of `subset`; nothing when qhull refuses the
// subset, with its exit code and the first line of its message.
QhullResult qhullExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

}  // namespace hullpeel
