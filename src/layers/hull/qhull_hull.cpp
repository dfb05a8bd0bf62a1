#include "hull/qhull_hull.h"

#include "hull/exact_hull.h"
#include "hull/hull_step.h"
#include "hull/qhull_rows.h"
#include "hullpeel/layer_errors.h"

namespace hullpeel {

namespace {

// qhull cannot hull fewer than four points at all; those are decided
// exactly, as for the exact step.
std::vector<uint32_t> qhullLayerPoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                       uint32_t layer) {
    if (subset.size() < 4)
        return exactExtremePoints(points, subset);
    QhullResult result = qhullExtremePoints(points, subset);
    if (!result.vertices)
        throw QhullRefusal(layer, result.code, result.message);
    return std::move(*result.vertices);
}

// A part may be flat where the whole is not: a refused part hands on all
// of its points.
std::vector<uint32_t> qhullPartCandidates(std::span<const Point3> points, std::span<const uint32_t> part) {
    QhullResult result = part.size() < 4 ? QhullResult{} : qhullExtremePoints(points, part);
    if (!result.vertices)
        return {part.begin(), part.end()};
    return std::move(*result.vertices);
}

}  // namespace

QhullResult qhullExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<double> packed;
    packed.reserve(subset.size() * 3);
    for (uint32_t i : subset) {
        packed.push_back(points[i].x);
        packed.push_back(points[i].y);
        packed.push_back(points[i].z);
    }
    return qhullRowVertices(packed, 3, subset);
}

HullStep qhullHullStep() { return {qhullLayerPoints, qhullPartCandidates}; }

}  // namespace hullpeel
