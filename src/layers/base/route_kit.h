// What every route's driver shares (driver/convex_layers.cpp for 3-d,
// plane/plane_layers.cpp, space/qhull_layers_nd.cpp): the mark of a point
// without a layer, the compaction of what is left, the clock of the
// phases, the record of the run's times and profile, the throttled
// progress check within a hull step, and the error of a hull step that
// found no point.
#pragma once

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <limits>
#include <span>
#include <stdexcept>
#include <vector>

#include "hullpeel/layer_types.h"
#include "hullpeel/route_profile.h"

namespace hullpeel {

// layerOf[i] of a point not peeled yet.
inline constexpr uint32_t kNoLayer = std::numeric_limits<uint32_t>::max();

// Keeps, in their order, the entries of `left` without a layer.
inline void keepUnpeeled(std::vector<uint32_t>& left, std::span<const uint32_t> layerOf) {
    size_t kept = 0;
    for (uint32_t i : left)
        if (layerOf[i] == kNoLayer)
            left[kept++] = i;
    left.resize(kept);
}

// The seconds of one phase after the other.
struct PhaseClock {
    std::chrono::steady_clock::time_point last = std::chrono::steady_clock::now();
    double lap() {
        auto now = std::chrono::steady_clock::now();
        double seconds = std::chrono::duration<double>(now - last).count();
        last = now;
        return seconds;
    }
};

// What a route measured, handed to the caller once the run ends
// (deliverRecord): the phases a caller reads, and how the route peeled.
struct RunRecord {
    RunTimes times;
    RouteProfile profile;
    size_t visits = 0;  // points handed to the hull step, over all layers
};

// Fills LayerOptions::times and ::profile, where asked for; `distinct`
// points were peeled.
void deliverRecord(RunRecord record, size_t distinct, const LayerOptions& options);

// A hull step found no extreme point among points left: never the input's
// doing, always a fault of the library.
struct EmptyLayer : std::logic_error {
    EmptyLayer();
};

inline void checkLayerFound(const std::vector<uint32_t>& found) {
    if (found.empty())
        throw EmptyLayer();
}

// The check a long hull step calls often (at 8-d one hull of 2,000 points
// takes minutes, and the progress call is where a caller stops the run):
// at most every 100 ms it reports peeling `layer` with `pointsLeft`, both
// read at the call. Empty when the options ask for no progress.
std::function<void()> throttledPeelingCheck(const LayerOptions& options, const uint32_t& layer,
                                            const size_t& pointsLeft);

// Throws TooManyPoints when `count` points are more than 32-bit indices
// can number with one value kept free as kNoLayer.
void checkPointCount(size_t count);

}  // namespace hullpeel
