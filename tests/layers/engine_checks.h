// What the engine's tests share: the judges' points handed to the library,
// and a mismatch of two answers told in one line.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "hullpeel/convex_layers.h"
#include "plain_point.h"

namespace layers_check {

std::vector<hullpeel::Point3> asPoints(const std::vector<PlainPoint>& points);

// "" when equal, else where they part: the first point that differs, as
// text that reads back to its doubles, and how many do. `what` names the
// answers ("layer", "depth").
std::string firstDifference(const std::vector<uint32_t>& got, const std::vector<uint32_t>& want,
                            const std::vector<PlainPoint>& points, const char* what = "layer");

}  // namespace layers_check
