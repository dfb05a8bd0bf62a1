/*
 * Checks the shape of the input, then picks the route that peels it. Three-dimensional rows go to
 * the Point3 overload of convexLayers; the others go to `run` on the pool. There equal rows are
 * merged, the distinct ones are peeled, and each input row receives the layer of its distinct row.
 * Times are handed over only when a run ends without throwing.
 */
#include "layers/any_dimension.h"

#include <chrono>
#include <limits>
#include <string>

#include "layers/distinct_rows.h"
#include "layers/plane_layers.h"
#include "layers/pool_use.h"
#include "layers/qhull_hull.h"
#include "layers/qhull_layers_nd.h"
#include "layers/run_settings.h"

namespace hullpeel {

namespace {

// Nine dimensions get the first text, which no engine takes; five with the exact engine get the
// second.
std::string unsupportedText(size_t dimension) {
    if (dimension < kMinDimension || dimension > kMaxDimension)
        return "points of dimension " + std::to_string(dimension) + ": the dimension must be 2 to 8";
    return "points of dimension " + std::to_string(dimension) +
           ": the exact engine takes 2 or 3 dimensions, the qhull engine 2 to 8";
}

std::vector<uint32_t> run(const PointRows& points, const LayerOptions& options) {
    RunTimes times;
    auto start = std::chrono::steady_clock::now();
    if (options.progress)
        options.progress({Phase::merging, 0, points.size()});
    DistinctRows rows = distinctRowsOf(points);
    // The check scans the caller's coordinates, not the merged rows, so the row in the error is an
    // index the caller knows.
    if (options.engine == LayerEngine::qhull) {
        if (std::optional<size_t> row = firstBeyondQhullRange(points.coordinates, points.dimension))
            throw BeyondQhullRange(*row, kQhullCoordinateLimit);
    }
    times.merging = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    std::vector<uint32_t> layers;
    if (rows.size() > 0) {
        // Two dimensions go to planeLayers whichever engine is chosen; it receives the options and
        // can tell. What remains is 4 to 8 with the qhull engine, as convexLayers has turned away
        // or redirected the rest.
        std::vector<uint32_t> layerOf = points.dimension == 2
                                            ? planeLayers(rows, points.size(), options, times)
                                            : qhullLayersNd(rows, points.size(), options, times);
        // Layers count from 0, so the last of `times.layers` is one less; no points are left.
        if (options.progress)
            options.progress({Phase::peeling, times.layers - 1, 0});
        layers.resize(points.size());
        // With distinctOf 0, 1, 0 and layerOf 0, 2, the three input rows get layers 0, 2, 0.
        for (size_t i = 0; i < layers.size(); ++i)
            layers[i] = layerOf[rows.distinctOf[i]];
    }
    if (options.times)
        *options.times = times;
    return layers;
}

}  // namespace

UnsupportedDimension::UnsupportedDimension(size_t dimension, LayerEngine engine)
    : std::invalid_argument(unsupportedText(dimension)), dimension(dimension), engine(engine) {}

// Rows whose coordinates are no whole number of rows are refused
// (std::invalid_argument): a missing coordinate is a caller's slip, not a
// shorter set.
std::vector<uint32_t> convexLayers(const PointRows& points, LayerOptions options) {
    touchThreadLocals();
    const size_t d = points.dimension;
    if (d < kMinDimension || d > kMaxDimension || (d > 3 && options.engine == LayerEngine::exact))
        throw UnsupportedDimension(d, options.engine);
    // The range check above has ruled out d == 0, which would make this remainder undefined. Seven
    // coordinates in 2-d leave one over and are refused.
    if (points.coordinates.size() % d != 0)
        throw std::invalid_argument("convexLayers: " + std::to_string(points.coordinates.size()) +
                                    " coordinates are no whole number of rows of " + std::to_string(d));
    if (d == 3) {
        // Point3 is three doubles, laid out as a row.
        static_assert(sizeof(Point3) == 3 * sizeof(double));
        std::vector<Point3> copy(points.size());
        for (size_t i = 0; i < copy.size(); ++i)
            copy[i] = {points.coordinates[3 * i], points.coordinates[3 * i + 1], points.coordinates[3 * i + 2]};
        return convexLayers(std::span<const Point3>(copy), std::move(options));
    }
    // The largest 32-bit value is itself refused, so 4294967294 points are the most that pass.
    if (points.size() >= std::numeric_limits<uint32_t>::max())
        throw TooManyPoints("convexLayers: more than 4294967294 points");
    return runOnPool(options.threads, [&] { return run(points, options); });
}

}  // namespace hullpeel
