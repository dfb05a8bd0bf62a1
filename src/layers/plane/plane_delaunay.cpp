// Why one triangulation is enough, and the candidates with it: see
// candidate_peel.cpp. A point inside the hull of the whole set is
// surrounded by its triangles, whose corners are its neighbours; a point on the
// hull that is not extreme lies inside a hull edge, between its two
// neighbours along it.
#include "plane/plane_delaunay.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "base/release_memory.h"
#include "hullpeel/layer_errors.h"
#include "threads/own_threads.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using CgalPoint = Kernel::Point_2;

// The edges as pairs of point indices, from a triangulation built and
// freed on the calling worker.
std::vector<std::pair<uint32_t, uint32_t>> delaunayEdges(std::span<const Point3> points,
                                                          const std::atomic<bool>& stop) {
    std::vector<CgalPoint> local;
    local.reserve(points.size());
    for (const Point3& p : points)
        local.emplace_back(p.x, p.y);
    std::vector<size_t> order(points.size());
    std::iota(order.begin(), order.end(), size_t{0});
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<CgalPoint>::type>;
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(local)));
    auto dt = std::make_unique<Delaunay>();
    Delaunay::Face_handle hint;
    // The worker looks at `stop` after every batch of insertions.
    for (size_t from = 0; from < order.size(); from += kInsertBatch) {
        if (stop)
            return {};
        size_t to = std::min(order.size(), from + kInsertBatch);
        for (size_t k = from; k < to; ++k) {
            Delaunay::Vertex_handle v = dt->insert(local[order[k]], hint);
            v->info() = static_cast<uint32_t>(order[k]);
            hint = v->face();
        }
    }
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    edges.reserve(3 * points.size());
    for (auto e = dt->finite_edges_begin(); e != dt->finite_edges_end(); ++e) {
        uint32_t u = e->first->vertex(Delaunay::cw(e->second))->info();
        uint32_t v = e->first->vertex(Delaunay::ccw(e->second))->info();
        edges.emplace_back(u, v);
    }
    return edges;
}

}  // namespace

Adjacency planeDelaunayAdjacency(std::span<const Point3> points, const std::function<void()>& tick) {
    const size_t count = points.size();
    Adjacency adjacency;
    adjacency.blocks = 1;
    adjacency.offsets.assign(count + 1, 0);
    if (count < 2)
        return adjacency;
    // CGAL's insertion keeps thread_local scratch state that an exception
    // in the middle of an insertion can leave broken (own_threads.h): the
    // triangulation is built on a thread of its own that ends with it.
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    runOnOwnThreads(1, [&](const std::atomic<bool>& stop) { edges = delaunayEdges(points, stop); }, tick);
    uint64_t total = 2 * uint64_t{edges.size()};
    if (total > UINT32_MAX)
        throw TooManyPoints(TooManyPoints::Counted::neighbours, total, UINT32_MAX);
    for (const auto& [u, v] : edges) {
        ++adjacency.offsets[u + 1];
        ++adjacency.offsets[v + 1];
    }
    for (size_t i = 0; i < count; ++i)
        adjacency.offsets[i + 1] += adjacency.offsets[i];
    adjacency.neighbours.resize(total);
    std::vector<uint32_t> fill(adjacency.offsets.begin(), adjacency.offsets.end() - 1);
    for (const auto& [u, v] : edges) {
        adjacency.neighbours[fill[u]++] = v;
        adjacency.neighbours[fill[v]++] = u;
    }
    releaseMemory(edges);
    tick();
    forEachOnPoolIfLarge(count, count, [&](size_t i) {
        std::sort(adjacency.neighbours.begin() + adjacency.offsets[i],
                  adjacency.neighbours.begin() + adjacency.offsets[i + 1]);
    });
    return adjacency;
}

}  // namespace hullpeel
