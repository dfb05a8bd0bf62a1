// The words of a progress report, shared by the command and the module:
//   layer 212, 384,201 of 1,000,000 points left, 12.3 s
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

std::string progressText(uint32_t layer, size_t pointsLeft, size_t total, double seconds);
