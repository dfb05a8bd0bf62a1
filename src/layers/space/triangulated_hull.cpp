// Every row is a vertex of the triangulation; the finite facets of its
// infinite cells cut the hull's boundary into simplices, and a row on the
// boundary is a corner iff it is outside the hull of its neighbours on the
// boundary (a row inside a face of the hull is inside the hull of the
// boundary rows around it in that face; a corner is outside the hull of
// every other row).
#include "space/triangulated_hull.h"

#include <CGAL/Epick_d.h>
#include <CGAL/Triangulation.h>

#include <algorithm>
#include <vector>

#include "space/exact_orientation_nd.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Epick_d<CGAL::Dynamic_dimension_tag>;
using Vertex = CGAL::Triangulation_vertex<Kernel, uint32_t>;
using Cell = CGAL::Triangulation_full_cell<Kernel>;
using Structure = CGAL::Triangulation_data_structure<CGAL::Dynamic_dimension_tag, Vertex, Cell>;
using Triangulation = CGAL::Triangulation<Kernel, Structure>;

Kernel::Point_d projected(const HullInput& in, uint32_t position) {
    const double* row = in.rows.data() + size_t{in.subset[position]} * in.dimension;
    std::vector<double> values;
    for (uint32_t a : in.axes)
        values.push_back(row[a]);
    return Kernel::Point_d(static_cast<int>(values.size()), values.begin(), values.end());
}

bool outsideHullOf(const HullInput& in, uint32_t position, const std::vector<uint32_t>& others) {
    const int k = static_cast<int>(in.axes.size());
    Triangulation small(k);
    for (uint32_t o : others)
        small.insert(projected(in, o));
    Triangulation::Locate_type where;
    Triangulation::Face face(k);
    Triangulation::Facet facet;
    small.locate(projected(in, position), where, face, facet);
    return where == Triangulation::OUTSIDE_CONVEX_HULL || where == Triangulation::OUTSIDE_AFFINE_HULL;
}

}  // namespace

CertifiedHullNd triangulatedHull(const HullInput& in, const std::function<void()>& check) {
    const int k = static_cast<int>(in.axes.size());
    Triangulation whole(k);
    Triangulation::Vertex_handle hint;
    for (uint32_t p = 0; p < in.subset.size(); ++p) {
        hint = hint == Triangulation::Vertex_handle() ? whole.insert(projected(in, p))
                                                      : whole.insert(projected(in, p), hint);
        hint->data() = p;
        if (check && p % 256 == 255)
            check();
    }
    CertifiedHullNd hull;
    hull.dimension = in.dimension;
    hull.affineDimension = in.axes.size();
    hull.axes.assign(in.axes.begin(), in.axes.end());
    hull.frame.assign(in.frame.begin(), in.frame.end());
    std::vector<Triangulation::Full_cell_handle> cells;
    whole.incident_full_cells(whole.infinite_vertex(), std::back_inserter(cells));
    std::vector<std::vector<uint32_t>> around(in.subset.size());
    std::vector<const double*> points(in.axes.size() + 1);
    for (auto cell : cells) {
        const int infinite = cell->index(whole.infinite_vertex());
        auto inner = cell->neighbor(infinite);
        auto far = inner->vertex(inner->index(cell));
        std::vector<uint32_t> facet;
        for (int i = 0; i <= k; ++i)
            if (i != infinite)
                facet.push_back(cell->vertex(i)->data());
        for (size_t i = 0; i < facet.size(); ++i) {
            points[i] = in.rows.data() + size_t{in.subset[facet[i]]} * in.dimension;
            for (uint32_t other : facet)
                if (other != facet[i])
                    around[facet[i]].push_back(other);
        }
        points.back() = in.rows.data() + size_t{in.subset[far->data()]} * in.dimension;
        hull.facetSigns.push_back(static_cast<int8_t>(orientationOnAxes(points, in.axes)));
        for (uint32_t p : facet)
            hull.facets.push_back(in.subset[p]);
    }
    for (uint32_t p = 0; p < around.size(); ++p) {
        if (around[p].empty())
            continue;
        if (check && p % 64 == 63)
            check();
        std::sort(around[p].begin(), around[p].end());
        around[p].erase(std::unique(around[p].begin(), around[p].end()), around[p].end());
        if (outsideHullOf(in, p, around[p]))
            hull.vertices.push_back(in.subset[p]);
    }
    std::sort(hull.vertices.begin(), hull.vertices.end());
    return hull;
}

}  // namespace hullpeel
