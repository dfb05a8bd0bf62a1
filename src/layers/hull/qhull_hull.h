// Extreme points by the qhull library in process, with the options of the
// qhull program's plain "qhull o": facets merged as qhull merges them, so
// the vertices are the ones the program would name. Floating point, like
// the program: near-flat or near-degenerate sets get qhull's answer.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// The vertices of qhull's hull of `subset`; nothing when qhull refuses the
// subset, with its exit code and the first line of its message.
struct QhullResult {
    std::optional<std::vector<uint32_t>> vertices;
    int code = 0;
    std::string message;
};
QhullResult qhullExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

// The largest coordinate magnitude the qhull engine takes (see
// BeyondQhullRange), and the first row of `coordinates` (rows of
// `dimension`, row-major) beyond it.
inline constexpr double kQhullCoordinateLimit = 1e100;
std::optional<size_t> firstBeyondQhullRange(std::span<const double> coordinates, size_t dimension);

// What qhull's short-memory allocator still held after the last call on
// this thread (both 0 when every run was freed).
struct QhullLeftovers {
    int curlong = 0;
    int totlong = 0;
};
QhullLeftovers lastQhullLeftovers();

}  // namespace hullpeel
