#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Extreme_points_traits_adapter_3.h>
#include <CGAL/convex_hull_3.h>

#include "layers/hull_vertices.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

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
    for (size_t k = 0; k < order.size(); ++k)
        order[k] = static_cast<uint32_t>(k);
    std::vector<uint32_t> found;
    CGAL::extreme_points_3(order, std::back_inserter(found),
                           CGAL::make_extreme_points_traits_adapter(CGAL::make_property_map(local)));
    out.reserve(found.size());
    for (uint32_t k : found)
        out.push_back(subset[k]);
    return out;
}
