#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Extreme_points_traits_adapter_3.h>
#include <CGAL/convex_hull_3.h>

#include "layers/hull_vertices.h"

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;

// The CGAL point of a distinct point's index, made on demand.
struct IndexPointMap {
    using key_type = uint32_t;
    using value_type = Kernel::Point_3;
    using reference = value_type;
    using category = boost::readable_property_map_tag;
    const Point3* points;

    friend value_type get(const IndexPointMap& map, uint32_t i) {
        const Point3& p = map.points[i];
        return {p.x, p.y, p.z};
    }
};

}  // namespace

std::vector<uint32_t> exactExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<uint32_t> out;
    if (subset.empty())
        return out;
    out.reserve(subset.size() < 1024 ? subset.size() : 1024);
    CGAL::extreme_points_3(subset, std::back_inserter(out),
                           CGAL::make_extreme_points_traits_adapter(IndexPointMap{points.data()}, Kernel()));
    return out;
}
