#include "plane/plane_layers.h"

#include <numeric>

#include "hull/hull_parts.h"
#include "neighbours/candidate_peel.h"
#include "plane/plane_delaunay.h"
#include "plane/plane_hull.h"
#include "points/unit_scale.h"

namespace hullpeel {

std::vector<uint32_t> planeLayers(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                  RunRecord& record) {
    const size_t count = rows.size();
    PhaseClock clock;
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
    record.profile.blocks = 1;
    checkLayerFound(start.found);
    std::vector<uint32_t> layerOf;
    record.visits += count;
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
        Adjacency adjacency = planeDelaunayAdjacency(points, report);
        record.times.triangulating = clock.lap();
        layerOf = peelCandidates(points, adjacency, rows.copies, inputCount, start, step, options, record);
        record.times.peeling = record.profile.plainLoop + clock.lap();
    }
    return layerOf;
}

}  // namespace hullpeel
