#include "queries/ddalpha_convention.h"

#include <functional>
#include <numeric>
#include <utility>

#include "base/route_kit.h"
#include "hullpeel/layer_errors.h"
#include "hull/exact_hull.h"
#include "hull/qhull_rows.h"
#include "plane/plane_hull.h"
#include "points/distinct_rows.h"
#include "space/exact_hull_nd.h"
#include "space/lp_corners.h"
#include "threads/small_runs.h"

namespace hullpeel {

namespace {

// The extreme points among `left` (distinct rows) by the hull function the
// dimension peels with.
struct LayerHull {
    const DistinctRows& rows;
    LayerEngine engine;
    std::vector<Point3> points;  // the plane's and space's rows as points (z = 0 in the plane)
    std::vector<double> packed;

    LayerHull(const DistinctRows& distinct, LayerEngine chosen) : rows(distinct), engine(chosen) {
        const size_t d = rows.dimension;
        if (engine == LayerEngine::exact && d <= 3) {
            points.resize(rows.size());
            for (size_t i = 0; i < rows.size(); ++i)
                points[i] = {rows.row(i)[0], rows.row(i)[1], d == 3 ? rows.row(i)[2] : 0.0};
        }
    }

    // With `kept`, the exact 4-8-d hulls are kept there in layer order.
    std::vector<uint32_t> corners(std::span<const uint32_t> left, uint32_t layer, const std::function<void()>& check,
                                  std::vector<CertifiedHullNd>* kept) {
        if (!points.empty())
            return rows.dimension == 2 ? planeExtremePoints(points, left) : exactExtremePoints(points, left);
        const size_t d = rows.dimension;
        if (engine == LayerEngine::exact) {
            auto hullCorners = [&](std::span<const uint32_t> subset) {
                return certifiedHullNd(rows.coordinates, d, subset, check).vertices;
            };
            const LpCornerTuning lp;
            if (!kept && takesLpCorners(lp, d, left.size()))
                return lpCorners(rows, left, lp, check, hullCorners);
            CertifiedHullNd hull = certifiedHullNd(rows.coordinates, d, left, check);
            if (!kept)
                return std::move(hull.vertices);
            kept->push_back(std::move(hull));
            return kept->back().vertices;
        }
        packed.clear();
        for (uint32_t i : left)
            packed.insert(packed.end(), rows.row(i), rows.row(i) + d);
        return qhullRowLayer(packed, d, left, layer, check);
    }
};

// The peel itself, on the calling thread or in the run's arena.
std::vector<uint32_t> peelAsDdalpha(const PointRows& data, const LayerOptions& options, PeeledRowsNd* kept) {
    // The dimensions convexLayers takes, for the same reasons.
    const size_t d = data.dimension;
    if (d < kMinDimension || d > kMaxDimension)
        throw UnsupportedDimension(d, options.engine);
    checkPointCount(data.size());
    RunRecord record;
    PhaseClock clock;
    DistinctRows rows = distinctRowsOf(data);
    record.times.merging = clock.lap();

    std::vector<uint32_t> copiesLeft = rows.copies;
    std::vector<uint32_t> left(rows.size());
    std::iota(left.begin(), left.end(), 0u);
    // The input rows of each distinct row, in row order: rowsOf[start[r] ..
    // start[r + 1]). A corner's hull takes the first of its copies left.
    std::vector<size_t> start(rows.size() + 1, 0);
    for (uint32_t r : rows.distinctOf)
        ++start[r + 1];
    std::partial_sum(start.begin(), start.end(), start.begin());
    std::vector<uint32_t> rowsOf(data.size());
    std::vector<size_t> next(start.begin(), start.end() - 1);
    for (size_t i = 0; i < data.size(); ++i)
        rowsOf[next[rows.distinctOf[i]]++] = static_cast<uint32_t>(i);
    std::vector<uint32_t> layers(data.size(), kNoLayer);
    size_t rowsLeft = data.size();
    uint32_t layer = 0;
    // Within a hull too (base/route_kit.h).
    std::function<void()> check = throttledPeelingCheck(options, layer, rowsLeft);
    LayerHull hull(rows, options.engine);
    for (; rowsLeft > d + 1; ++layer) {
        if (options.progress)
            options.progress({Phase::peeling, layer, rowsLeft});
        std::vector<uint32_t> found =
            hull.corners(left, layer, check, kept && kept->hullsWanted ? &kept->hulls : nullptr);
        checkLayerFound(found);
        record.visits += left.size();
        for (uint32_t v : found) {
            layers[rowsOf[start[v + 1] - copiesLeft[v]]] = layer;
            --copiesLeft[v];
            --rowsLeft;
        }
        size_t stillLeft = 0;
        for (uint32_t i : left)
            if (copiesLeft[i] > 0)
                left[stillLeft++] = i;
        left.resize(stillLeft);
    }
    record.times.layers = layer;
    record.profile.neighboursFrom = layer;
    record.times.peeling = record.profile.plainLoop = clock.lap();

    deliverRecord(record, rows.size(), options);
    if (kept)
        kept->rows = std::move(rows);
    return layers;
}

}  // namespace

// In an arena of the run's threads, as every route runs (small_runs.h):
// off it, the steps that use the pool would take every hardware thread.
std::vector<uint32_t> ddalphaLayers(const PointRows& data, const LayerOptions& options, PeeledRowsNd* kept) {
    return onPoolIfLarge(data.size(), options.threads, [&] { return peelAsDdalpha(data, options, kept); });
}

LayeredRows ddalphaLayeredRows(const PointRows& data, const LayerOptions& options) {
    std::vector<uint32_t> layers = ddalphaLayers(data, options);
    LayeredRows kept;
    kept.dimension = data.dimension;
    for (size_t i = 0; i < layers.size(); ++i) {
        if (layers[i] == kNoLayer)
            continue;
        auto row = data.coordinates.begin() + static_cast<ptrdiff_t>(i * data.dimension);
        kept.coordinates.insert(kept.coordinates.end(), row, row + static_cast<ptrdiff_t>(data.dimension));
        kept.layers.push_back(layers[i]);
    }
    return kept;
}

}  // namespace hullpeel
