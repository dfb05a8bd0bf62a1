/*
 * Peels the distinct rows of a plane set into convex layers and returns one layer number a row.
 * The rows become points with z = 0, and one hull over all of them gives layer 0. Unless that hull
 * holds every point, the Delaunay neighbours are built and a candidate peel starts from it to find
 * the deeper layers. One clock runs through the call, each lap booked to the stage just ended, so
 * the laps must keep their places.
 */
#include "plane/plane_layers.h"

#include <numeric>

#include "hull/hull_parts.h"
#include "neighbours/candidate_peel.h"
#include "plane/plane_delaunay.h"
#include "plane/plane_hull.h"
#include "plane/plane_peel.h"
#include "points/unit_scale.h"

namespace hullpeel {

std::vector<uint32_t> planeLayers(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                  RunRecord& record, size_t blocks) {
    const size_t count = rows.size();
    PhaseClock clock;
    // The hull, the triangulation and the peel all read this one copy, so any scaling has to come
    // before the first of them.
    std::vector<Point3> points(count);
    for (size_t i = 0; i < count; ++i)
        points[i] = {rows.row(i)[0], rows.row(i)[1], 0.0};
    if (options.engine == LayerEngine::exact)
        scaleToUnitRange(points);  // see unit_scale.h: the same layers, the filters decide
    HullStep step = options.engine == LayerEngine::exact ? planeExactHullStep() : planeQhullHullStep();
    if (options.progress)
        options.progress({Phase::peeling, 0, inputCount});
    std::vector<uint32_t> all(count);
    std::iota(all.begin(), all.end(), 0u);
    PeelStart start{0, layerExtremePoints(points, all, step, 0, [&] {
                        if (options.progress)
                            options.progress({Phase::peeling, 0, inputCount});
                    })};
    record.profile.plainLoop = clock.lap();
    record.profile.neighboursFrom = 1;
    checkLayerFound(start.found);
    std::vector<uint32_t> layerOf;
    // The first hull counts as one visit a point; the peel adds its own to the same total.
    record.visits += count;
    // Three corners of a triangle give 3 == 3: all are layer 0 and no triangulation is needed.
    if (start.found.size() == count) {
        layerOf.assign(count, 0);
        record.times.layers = 1;
        record.times.peeling = record.profile.plainLoop;
    } else {
        auto report = [&] {
            if (options.progress)
                options.progress({Phase::triangulating, 0, inputCount});
        };
        report();
        Adjacency adjacency = planeDelaunayAdjacency(points, blocks, report);
        record.times.triangulating = clock.lap();
        record.profile.blocks = adjacency.blocks;
        record.profile.marginPerPoint = double(adjacency.marginPoints) / double(count);
        record.profile.onBlockHulls = adjacency.onBlockHulls.size();
        // The distinct rows come in (x, y) order, which scaling by a power
        // of two keeps, as the exact step's chains need (plane_peel.h).
        layerOf = options.engine == LayerEngine::exact
                      ? peelPlaneCandidates(points, adjacency, rows.copies, inputCount, start, options, record)
                      : peelCandidates(points, adjacency, rows.copies, inputCount, start, step, options, record);
        record.times.peeling = record.profile.plainLoop + clock.lap();
    }
    return layerOf;
}

}  // namespace hullpeel
