/*
 * Peels points layer by layer in exact arithmetic. epeckLayers numbers the distinct points, then
 * keeps asking extremePoints for the corners of those left, marks them with the current layer and
 * drops them. extremePoints tells line, plane and space apart by exact tests and passes the last
 * two on to corners2 and corners3. CGAL hands corners back as point values, so the ordered map
 * from point to number is what ties each one to its layer slot.
 */
#include "epeck_reference.h"

#include <CGAL/Exact_predicates_exact_constructions_kernel.h>
#include <CGAL/Projection_traits_xy_3.h>
#include <CGAL/Projection_traits_xz_3.h>
#include <CGAL/Projection_traits_yz_3.h>
#include <CGAL/Surface_mesh.h>
#include <CGAL/convex_hull_2.h>
#include <CGAL/convex_hull_3.h>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <stdexcept>
#include <string>

namespace layers_check {

namespace {

using Kernel = CGAL::Exact_predicates_exact_constructions_kernel;
using Point = Kernel::Point_3;
using Vector = Kernel::Vector_3;
using Mesh = CGAL::Surface_mesh<Point>;
using Index = std::map<Point, uint32_t, Kernel::Less_xyz_3>;

// Traits makes CGAL look at two coordinates only, while the points stay whole, so the hull can be
// looked up by value later.
template <class Traits>
std::vector<Point> corners2(const std::vector<Point>& points) {
    std::vector<Point> hull;
    CGAL::convex_hull_2(points.begin(), points.end(), std::back_inserter(hull), Traits());
    return hull;
}

// Whether the normals span all three directions: then the vertex is a
// corner; two directions put it on an edge, one inside a face.
bool spansSpace(const std::vector<Vector>& normals) {
    // The caller drops zero normals, so a zero cross product means parallel. For (0,0,1), (0,0,2),
    // (1,0,0), (0,1,0) the loop skips i = 1, pairs the first with i = 2 and finds a nonzero
    // determinant at j = 3.
    for (size_t i = 1; i < normals.size(); ++i) {
        if (CGAL::cross_product(normals[0], normals[i]) == CGAL::NULL_VECTOR)
            continue;
        for (size_t j = i + 1; j < normals.size(); ++j)
            if (!CGAL::is_zero(CGAL::determinant(normals[0], normals[i], normals[j])))
                return true;
        return false;  // every other normal lies in the plane of these two
    }
    return false;
}

// The corners of the hull of `points` (distinct, at least four, not coplanar).
std::vector<Point> corners3(const std::vector<Point>& points) {
    Mesh mesh;
    CGAL::convex_hull_3(points.begin(), points.end(), mesh);
    std::vector<Point> out;
    for (Mesh::Vertex_index v : mesh.vertices()) {
        std::vector<Vector> normals;
        for (Mesh::Face_index f : CGAL::faces_around_target(mesh.halfedge(v), mesh)) {
            if (f == Mesh::null_face())
                throw std::logic_error("EPECK reference: the hull mesh has a border");
            std::vector<Point> corner;
            for (Mesh::Vertex_index u : CGAL::vertices_around_face(mesh.halfedge(f), mesh))
                corner.push_back(mesh.point(u));
            // The normal keeps whatever length it gets, since only its direction counts in the
            // zero tests.
            Vector normal = CGAL::cross_product(corner[1] - corner[0], corner[2] - corner[0]);
            if (normal != CGAL::NULL_VECTOR)  // a sliver of no area adds no direction
                normals.push_back(normal);
        }
        if (spansSpace(normals))
            out.push_back(mesh.point(v));
    }
    return out;
}

// The extreme points of a set of distinct points.
std::vector<Point> extremePoints(const std::vector<Point>& points) {
    if (points.size() <= 2)
        return points;
    // The points are distinct, so a and b fix a line, and c becomes the first point off it.
    const Point& a = points[0];
    const Point& b = points[1];
    size_t c = 2;
    while (c < points.size() && CGAL::collinear(a, b, points[c]))
        ++c;
    if (c == points.size()) {
        // On a line the order by x, then y, then z runs along it.
        auto [low, high] = std::minmax_element(points.begin(), points.end(), Kernel::Less_xyz_3());
        return {*low, *high};
    }
    // Points before c lie on the line and c is in the plane by definition, so the scan passes them
    // and stops at the first point off the plane.
    size_t d = 2;
    while (d < points.size() && CGAL::coplanar(a, b, points[c], points[d]))
        ++d;
    if (d < points.size())
        return corners3(points);
    // Flat: project along an axis the plane is not parallel to.
    Vector normal = CGAL::cross_product(b - a, points[c] - a);
    // A nonzero z component means no two points of the plane share x and y, so the projection
    // merges nothing. The plane x = 3 has only an x component and goes to yz. The normal cannot be
    // zero, as c is off the line, so the last case has a nonzero y.
    if (!CGAL::is_zero(normal.z()))
        return corners2<CGAL::Projection_traits_xy_3<Kernel>>(points);
    if (!CGAL::is_zero(normal.x()))
        return corners2<CGAL::Projection_traits_yz_3<Kernel>>(points);
    return corners2<CGAL::Projection_traits_xz_3<Kernel>>(points);
}

}  // namespace

std::vector<uint32_t> epeckLayers(std::span<const PlainPoint> input) {
    Index ids;
    std::vector<Point> distinct;
    std::vector<uint32_t> idOf(input.size());
    for (size_t i = 0; i < input.size(); ++i) {
        const PlainPoint& p = input[i];
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || !std::isfinite(p.z))
            throw std::invalid_argument("EPECK reference: a coordinate is not finite");
        Point point(p.x, p.y, p.z);
        // emplace leaves an existing entry alone: inputs A, B, A get numbers 0, 1, 0.
        auto [it, added] = ids.emplace(point, static_cast<uint32_t>(distinct.size()));
        if (added)
            distinct.push_back(point);
        idOf[i] = it->second;
    }
    // UINT32_MAX marks a point not yet peeled.
    std::vector<uint32_t> layerOf(distinct.size(), UINT32_MAX);
    std::vector<Point> left = distinct;
    for (uint32_t layer = 0; !left.empty(); ++layer) {
        std::vector<Point> found = extremePoints(left);
        // Without a corner the remainder would never shrink and the loop would not end.
        if (found.empty())
            throw std::logic_error("EPECK reference: no extreme point among " + std::to_string(left.size()));
        for (const Point& p : found) {
            uint32_t& slot = layerOf.at(ids.at(p));
            if (slot != UINT32_MAX)
                throw std::logic_error("EPECK reference: a point came back from an earlier layer");
            slot = layer;
        }
        std::vector<Point> rest;
        for (const Point& p : left)
            if (layerOf[ids.at(p)] == UINT32_MAX)
                rest.push_back(p);
        left.swap(rest);
    }
    std::vector<uint32_t> out(input.size());
    for (size_t i = 0; i < input.size(); ++i)
        out[i] = layerOf[idOf[i]];
    return out;
}

}  // namespace layers_check
