// The progress line of a long run, as the command hullpeel-direct draws it:
// "layer 212, 384,201 of 1,000,000 points left, 12.3 s".
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string progressLine(uint32_t layer, size_t pointsLeft, size_t points, double seconds);
