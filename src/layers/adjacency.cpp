#include "layers/adjacency.h"

#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Delaunay_triangulation_cell_base_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>
#include <tbb/parallel_for.h>
#include <tbb/task_arena.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <thread>
#include <numeric>
#include <stdexcept>
#include <memory>

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_3<uint32_t, Kernel>;
using CellBase = CGAL::Delaunay_triangulation_cell_base_3<Kernel>;
using Tds = CGAL::Triangulation_data_structure_3<VertexBase, CellBase, CGAL::Parallel_tag>;
// Threads that meet a locked region give way and retry instead of waiting
// for it: with waiting (CGAL's default) a busy machine, whose scheduler
// preempts lock holders, made the build 6 to 40 times slower.
using Locks = CGAL::Spatial_lock_grid_3<CGAL::Tag_non_blocking>;
using Delaunay = CGAL::Delaunay_triangulation_3<Kernel, Tds, CGAL::Default, Locks>;
using CgalPoint = Kernel::Point_3;

// Points are inserted in batches small enough that the caller hears from
// us several times a second even at ten million points.
constexpr size_t kBatch = size_t{1} << 16;
// Below this many points one thread triangulates faster than many that
// wait for each other's locks.
constexpr size_t kParallelFrom = 50000;

// CGAL's concurrent insertion spins on its lock grid: with more threads
// than free cores, a preempted lock holder stalls the others, for seconds
// and once for more than half a minute. So the insertion takes no more
// threads than the load average leaves cores free (one means sequential).
int insertionThreads() {
    int threads = tbb::this_task_arena::max_concurrency();
    double load = 0;
    if (::getloadavg(&load, 1) == 1) {
        int idle = static_cast<int>(std::thread::hardware_concurrency()) - static_cast<int>(std::lround(load));
        threads = std::min(threads, std::max(1, idle));
    }
    return threads;
}
// The lock grid of the parallel insertion: cells per axis of the bounding
// box, as CGAL's own examples use.
constexpr int kLockCells = 50;

using Edge = std::array<uint32_t, 2>;
using Cell = std::array<uint32_t, 4>;

// Every (vertex, neighbour) entry of `cells` and `edges` gathered by
// vertex, then each row sorted and made unique, in parallel.
Adjacency rowsOf(size_t pointCount, const std::vector<Cell>& cells, const std::vector<Edge>& edges,
                 const std::function<void()>& tick) {
    Adjacency adjacency;
    std::vector<uint64_t> offsets(pointCount + 1, 0);
    for (const Cell& c : cells)
        for (uint32_t v : c)
            offsets[v + 1] += 3;
    for (const Edge& e : edges) {
        ++offsets[e[0] + 1];
        ++offsets[e[1] + 1];
    }
    for (size_t i = 0; i < pointCount; ++i)
        offsets[i + 1] += offsets[i];
    tick();
    std::vector<uint32_t> raw(offsets[pointCount]);
    std::vector<uint64_t> fill(offsets.begin(), offsets.end() - 1);
    for (const Cell& c : cells)
        for (int a = 0; a < 4; ++a)
            for (int b = 0; b < 4; ++b)
                if (a != b)
                    raw[fill[c[a]]++] = c[b];
    for (const Edge& e : edges) {
        raw[fill[e[0]]++] = e[1];
        raw[fill[e[1]]++] = e[0];
    }
    tick();
    // Rows made unique in place, then packed.
    std::vector<uint64_t> unique(pointCount);
    tbb::parallel_for(tbb::blocked_range<size_t>(0, pointCount), [&](const tbb::blocked_range<size_t>& r) {
        for (size_t i = r.begin(); i < r.end(); ++i) {
            auto begin = raw.begin() + static_cast<std::ptrdiff_t>(offsets[i]);
            auto end = raw.begin() + static_cast<std::ptrdiff_t>(offsets[i + 1]);
            std::sort(begin, end);
            unique[i] = static_cast<uint64_t>(std::unique(begin, end) - begin);
        }
    });
    tick();
    uint64_t total = std::accumulate(unique.begin(), unique.end(), uint64_t{0});
    if (total > UINT32_MAX)
        throw std::length_error("convexLayers: more than 2^32 Delaunay neighbours");
    adjacency.neighbours.resize(total);
    adjacency.offsets.resize(pointCount + 1);
    uint32_t at = 0;
    for (size_t i = 0; i < pointCount; ++i) {
        std::copy_n(raw.begin() + static_cast<std::ptrdiff_t>(offsets[i]), unique[i],
                    adjacency.neighbours.begin() + at);
        adjacency.offsets[i] = at;
        at += static_cast<uint32_t>(unique[i]);
    }
    adjacency.offsets[pointCount] = at;
    return adjacency;
}

}  // namespace

Adjacency delaunayAdjacency(std::span<const Point3> points, const std::function<void()>& tick) {
    std::vector<Cell> cells;
    std::vector<Edge> edges;
    if (points.size() >= 2) {
        CGAL::Bbox_3 box;
        for (const Point3& p : points)
            box += CGAL::Bbox_3(p.x, p.y, p.z, p.x, p.y, p.z);
        Locks locks(box, kLockCells);
        int threads = points.size() >= kParallelFrom ? insertionThreads() : 1;
        tbb::task_arena insertion(threads);
        auto dt = std::make_unique<Delaunay>(Kernel(), threads > 1 ? &locks : nullptr);
        std::vector<std::pair<CgalPoint, uint32_t>> batch;
        for (size_t from = 0; from < points.size(); from += kBatch) {
            size_t to = std::min(points.size(), from + kBatch);
            batch.clear();
            for (size_t i = from; i < to; ++i)
                batch.emplace_back(CgalPoint(points[i].x, points[i].y, points[i].z), static_cast<uint32_t>(i));
            insertion.execute([&] { dt->insert(batch.begin(), batch.end()); });
            tick();
        }
        batch = {};
        if (dt->dimension() == 3) {
            cells.reserve(dt->number_of_finite_cells());
            for (auto c = dt->finite_cells_begin(); c != dt->finite_cells_end(); ++c) {
                cells.push_back({c->vertex(0)->info(), c->vertex(1)->info(), c->vertex(2)->info(),
                                 c->vertex(3)->info()});
                if (cells.size() % (size_t{1} << 22) == 0)
                    tick();
            }
        } else {
            // A flat or collinear set: its triangulation has no cells.
            for (auto e = dt->finite_edges_begin(); e != dt->finite_edges_end(); ++e)
                edges.push_back({e->first->vertex(e->second)->info(), e->first->vertex(e->third)->info()});
        }
        dt.reset();
        tick();
    }
    return rowsOf(points.size(), cells, edges, tick);
}
