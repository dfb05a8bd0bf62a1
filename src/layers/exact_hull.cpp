#include "layers/exact_hull.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Extreme_points_traits_adapter_3.h>
#include <CGAL/convex_hull_3.h>

#include <numeric>

#include "layers/hull_step.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

std::vector<uint32_t> exactLayerPoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                       uint32_t) {
    return exactExtremePoints(points, subset);
}

}  // namespace

std::vector<uint32_t> exactExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<uint32_t> out;
    if (subset.empty())
        return out;
    // The hull reads each point many times: one contiguous copy of the
    // subset's points is cheaper than gathering them through the indices.
    std::vector<Kernel::Point_3> local;
    local.reserve(subset.size());
    for (uint32_t i : subset)
        local.emplace_back(points[i].x, points[i].y, points[i].z);
    std::vector<uint32_t> order(subset.size());
    std::iota(order.begin(), order.end(), 0u);
    // The adapter's default traits, not the kernel: with the kernel as
    // traits, quickhull constructs each face plane in floating point and
    // tests points against the rounded plane, which misjudges points on or
    // near a face (wrong layers, and crashes, on coplanar decimal data).
    // The default traits keep a face as its three points and ask the exact
    // orientation predicate.
    std::vector<uint32_t> found;
    CGAL::extreme_points_3(order, std::back_inserter(found),
                           CGAL::make_extreme_points_traits_adapter(CGAL::make_property_map(local)));
    out.reserve(found.size());
    for (uint32_t k : found)
        out.push_back(subset[k]);
    return out;
}

HullStep exactHullStep() { return {exactLayerPoints, exactExtremePoints}; }

}  // namespace hullpeel
