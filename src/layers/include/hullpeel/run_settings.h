// The settings a caller gives a run, read from text the same way by the
// command and the module: the engine's name and the thread count.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "hullpeel/convex_layers.h"

namespace hullpeel {

// "exact" or "qhull".
std::optional<LayerEngine> engineNamed(std::string_view name);

// A whole decimal number from 1 up, digits only; a value beyond what 64
// bits hold reads as the largest. Nothing for any other text.
std::optional<uint64_t> threadCountOf(std::string_view text);

// The threads a run gets for `requested`: 0 means every hardware thread,
// and more than the machine can run (its affinity mask included) are
// that many.
unsigned usableThreads(uint64_t requested);

}  // namespace hullpeel
