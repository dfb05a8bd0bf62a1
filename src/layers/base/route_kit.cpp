/*
 * Holds the out-of-line helpers around a peeling run: a size check, progress calls during it, and
 * delivery of its measurements afterwards.
 */
#include "base/route_kit.h"

#include "hullpeel/layer_errors.h"

namespace hullpeel {

void deliverRecord(RunRecord record, size_t distinct, const LayerOptions& options) {
    // An empty input would divide by zero. For example, 300 visits over 100 distinct points give
    // 3.
    if (distinct > 0)
        record.profile.candidateVisitsPerPoint = double(record.visits) / double(distinct);
    if (options.times)
        *options.times = record.times;
    if (options.profile)
        *options.profile = record.profile;
}

std::function<void()> throttledPeelingCheck(const LayerOptions& options, const uint32_t& layer,
                                            const size_t& pointsLeft) {
    if (!options.progress)
        return {};
    // Options, layer and count are captured by reference and must outlive the returned function.
    // The clock starts at its creation, so calls in the first 100 ms report nothing.
    return [&options, &layer, &pointsLeft, lastCall = std::chrono::steady_clock::now()]() mutable {
        auto now = std::chrono::steady_clock::now();
        if (now - lastCall < std::chrono::milliseconds(100))
            return;
        lastCall = now;
        options.progress({Phase::peeling, layer, pointsLeft});
    };
}

EmptyLayer::EmptyLayer() : std::logic_error("convexLayers: a layer without points") {}

void checkPointCount(size_t count) {
    if (count > kMaxPoints)
        throw TooManyPoints(TooManyPoints::Counted::points, count, kMaxPoints);
}

}  // namespace hullpeel
