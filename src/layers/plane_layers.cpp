/*
 * Gives each distinct row of a 2-d set its convex layer, 0 being the outermost, and fills in the
 * times and visit counts of the run. A hull over all points comes first; its result either settles
 * every row at once or seeds the candidate peel over the Delaunay neighbours. Progress is reported
 * before each of these stages, and the timings split at the calls that restart the shared clock.
 */
#include "layers/plane_layers.h"

#include <chrono>
#include <numeric>

#include "layers/candidate_peel.h"
#include "layers/plane_delaunay.h"
#include "layers/plane_hull.h"
#include "layers/unit_scale.h"

namespace hullpeel {

namespace {

// Moves `last` up to now, so successive calls measure adjoining stretches: calls 2 s and 5 s after
// the start return 2 and 3.
double secondsSince(std::chrono::steady_clock::time_point& last) {
    auto now = std::chrono::steady_clock::now();
    double seconds = std::chrono::duration<double>(now - last).count();
    last = now;
    return seconds;
}

}  // namespace

std::vector<uint32_t> planeLayers(const DistinctRows& rows, size_t inputCount, const LayerOptions& options,
                                  RunTimes& times) {
    const size_t count = rows.size();
    auto clock = std::chrono::steady_clock::now();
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
    times.plainLoop = secondsSince(clock);
    times.rowsFrom = 1;
    times.blocks = 1;
    // Past this check `count` is not zero, which the division at the end relies on.
    if (start.found.empty())
        throw std::logic_error("convexLayers: a layer without points");
    std::vector<uint32_t> layerOf;
    size_t visits = count;
    if (start.found.size() == count) {
        layerOf.assign(count, 0);
        times.layers = 1;
        times.peeling = times.plainLoop;
    } else {
        auto report = [&] {
            if (options.progress)
                options.progress({Phase::triangulating, 0, inputCount});
        };
        report();
        Adjacency adjacency = planeDelaunayAdjacency(points, report);
        times.triangulating = secondsSince(clock);
        PeelCounts counts;
        layerOf = peelCandidates(points, adjacency, rows.copies, inputCount, start, step, options, counts);
        times.layers = counts.layers;
        times.peeling = times.plainLoop + secondsSince(clock);
        visits += counts.candidateVisits;
    }
    // Ten points with 25 candidate visits give (10 + 25) / 10 = 3.5; a set that is all layer 0
    // gives exactly 1.
    times.candidateVisitsPerPoint = double(visits) / double(count);
    return layerOf;
}

}  // namespace hullpeel
