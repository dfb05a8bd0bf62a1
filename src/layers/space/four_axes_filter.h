// A floating filter before the interval pass of exact_orientation_nd.h for
// four axes, where the row-by-row route asks most of its signs: one plain
// determinant of the differences and a proven bound on its error.
#pragma once

#include <cstdint>
#include <span>

namespace hullpeel {

// The sign of det [p_1 - p_0, ..., p_4 - p_0] on four axes when the
// floating value is certainly on that side of 0; 0 when it cannot tell
// (near 0, huge or tiny values, anything not finite): the caller's
// interval and exact passes decide then.
int filteredSignOnFourAxes(std::span<const double* const> points, std::span<const uint32_t> axes);

}  // namespace hullpeel
