#include "hull/exact_hull.h"

#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Extreme_points_traits_adapter_3.h>
#include <CGAL/convex_hull_3.h>

#include <array>
#include <numeric>
#include <optional>

#include "hull/hull_step.h"
#include "hull/lean_quickhull.h"
#include "points/subset_scale.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

bool lexLess(const Kernel::Point_3& a, const Kernel::Point_3& b) {
    return CGAL::compare_xyz(a, b) == CGAL::SMALLER;
}

// The two end points of `local` when all of it lies on one line. CGAL's
// hull of a collinear set takes the point farthest from the first point
// and the first point itself, which is wrong when the first point is not
// an end; on a line, the order of (x, y, z) runs along the line, so the
// ends are its smallest and largest points.
std::optional<std::array<uint32_t, 2>> endsIfCollinear(const std::vector<Kernel::Point_3>& local) {
    if (local.size() < 3)
        return std::nullopt;
    for (size_t k = 2; k < local.size(); ++k)
        if (!CGAL::collinear(local[0], local[1], local[k]))
            return std::nullopt;
    uint32_t low = 0, high = 0;
    for (uint32_t k = 1; k < local.size(); ++k) {
        if (lexLess(local[k], local[low]))
            low = k;
        if (lexLess(local[high], local[k]))
            high = k;
    }
    return std::array<uint32_t, 2>{low, high};
}

std::vector<uint32_t> exactLayerPoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                       uint32_t) {
    return exactExtremePoints(points, subset);
}

}  // namespace

std::vector<uint32_t> exactExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<uint32_t> out;
    if (subset.empty())
        return out;
    // Most subsets are in general position, where a lean quickhull on the
    // same exact predicates is several times faster than CGAL's.
    if (std::optional<std::vector<uint32_t>> found = leanQuickhullExtremePoints(points, subset))
        return std::move(*found);
    // The hull reads each point many times: one contiguous copy of the
    // subset's points is cheaper than gathering them through the indices.
    // Scaled by the subset's own power of two as in the lean hull
    // (subset_scale.h): the same hull, decided mostly by the filters.
    const double factor = subsetScaleFactor(points, subset);
    std::vector<Kernel::Point_3> local;
    local.reserve(subset.size());
    for (uint32_t i : subset) {
        const Point3 p = scaledBy(points[i], factor);
        local.emplace_back(p.x, p.y, p.z);
    }
    if (std::optional<std::array<uint32_t, 2>> ends = endsIfCollinear(local))
        return {subset[(*ends)[0]], subset[(*ends)[1]]};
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

HullStep exactHullStep() { return {exactLayerPoints, exactExtremePoints, true}; }

}  // namespace hullpeel
