// The words of a progress report, shared by the command and the module:
//   reading, 1.2 s
//   merging equal points, 1,000,000 points, 0.4 s
//   triangulating 1,000,000 points, 3.1 s
//   layer 212, 384,201 of 1,000,000 points left, 12.3 s
//   hulling the layers, 14.0 s
//   locating queries, 200,000 of 1,000,000 left, 15.2 s
#pragma once

#include <cstddef>
#include <string>

#include "hullpeel/convex_layers.h"

namespace hullpeel {

// `total` is the number of input points, `seconds` the time since the run began.
std::string progressText(const Progress& progress, size_t total, double seconds);

}  // namespace hullpeel
