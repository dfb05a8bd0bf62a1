// The one entry of every run, whatever the dimension: the checks, the
// thread pool's rule, the merge of equal points, the route of the
// dimension, and the layers handed back in input order.
#include "hullpeel/any_dimension.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>

#include "base/route_kit.h"
#include "driver/route_tuning.h"
#include "driver/routes.h"
#include "hull/qhull_rows.h"
#include "plane/plane_layers.h"
#include "points/distinct_rows.h"
#include "space/exact_layers_nd.h"
#include "space/qhull_layers_nd.h"
#include "hullpeel/thread_pool.h"
#include "threads/small_runs.h"

namespace hullpeel {

namespace {

// `inputDone`, when given, is called once the input is read no more: its
// distinct values are taken and checked.
std::vector<uint32_t> run(const PointRows& points, const LayerOptions& options, const RouteTuning& tuning,
                          const std::function<void()>& inputDone) {
    RunRecord record;
    PhaseClock clock;
    const size_t count = points.size(), dimension = points.dimension;
    if (options.progress)
        options.progress({Phase::merging, 0, count});
    DistinctRows rows = distinctRowsOf(points);
    if (options.engine == LayerEngine::qhull) {
        if (std::optional<size_t> row = firstBeyondQhullRange(points.coordinates, points.dimension))
            throw BeyondQhullRange(*row, kQhullCoordinateLimit);
    }
    if (inputDone)
        inputDone();
    record.times.merging = clock.lap();
    std::vector<uint32_t> layers;
    if (rows.size() > 0) {
        std::vector<uint32_t> layerOf = dimension == 2   ? planeLayers(rows, count, options, record, tuning.blocks)
                                        : dimension == 3 ? layers3d(rows, count, options, tuning, record)
                                        : options.engine == LayerEngine::exact
                                            ? exactLayersNd(rows, count, options, record, {},
                                                            tuning.keptNd && tuning.keptNd->hullsWanted
                                                                ? &tuning.keptNd->hulls
                                                                : nullptr)
                                            : qhullLayersNd(rows, count, options, record, qhullEngineWitnesses());
        if (options.progress)
            options.progress({Phase::peeling, record.times.layers - 1, 0});
        layers.resize(count);
        for (size_t i = 0; i < layers.size(); ++i)
            layers[i] = layerOf[rows.distinctOf[i]];
    }
    deliverRecord(record, rows.size(), options);
    if (tuning.keptNd && dimension >= 4)
        tuning.keptNd->rows = std::move(rows);
    return layers;
}

}  // namespace

// Rows whose coordinates are no whole number of rows are refused
// (std::invalid_argument): a missing coordinate is a caller's slip, not a
// shorter set.
std::vector<uint32_t> convexLayersTuned(const PointRows& points, const LayerOptions& options,
                                        const RouteTuning& tuning) {
    return convexLayersReleasing(points, options, tuning, {});
}

std::vector<uint32_t> convexLayersReleasing(const PointRows& points, const LayerOptions& options,
                                            const RouteTuning& tuning, const std::function<void()>& inputDone) {
    touchThreadLocals();
    const size_t d = points.dimension;
    if (d < kMinDimension || d > kMaxDimension)
        throw UnsupportedDimension(d, options.engine);
    if (points.coordinates.size() % d != 0)
        throw std::invalid_argument("convexLayers: " + std::to_string(points.coordinates.size()) +
                                    " coordinates are no whole number of rows of " + std::to_string(d));
    checkPointCount(points.size());
    return onPoolIfLarge(points.size(), options.threads, [&] { return run(points, options, tuning, inputDone); });
}

std::vector<uint32_t> convexLayers(const PointRows& points, LayerOptions options) {
    return convexLayersTuned(points, options, {});
}

}  // namespace hullpeel
