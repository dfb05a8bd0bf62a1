#include "layers/adjacency.h"

#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Delaunay_triangulation_cell_base_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>
#include <tbb/parallel_for.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <condition_variable>
#include <exception>
#include <memory>
#include <mutex>
#include <numeric>
#include <thread>

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_3<uint32_t, Kernel>;
using CellBase = CGAL::Delaunay_triangulation_cell_base_3<Kernel>;
// One thread builds the triangulation. CGAL's concurrent insertion (a lock
// grid over the bounding box) was measured 3.5 times faster on a quiet
// machine for 10^6 uniform points, but it stalled: with waiting locks for
// minutes on a busy machine, and with retrying locks for over two minutes
// on 10^6 Gaussian points (6.5 s with one thread), where most points share
// a few cells of the grid.
using Tds = CGAL::Triangulation_data_structure_3<VertexBase, CellBase, CGAL::Sequential_tag>;
using Delaunay = CGAL::Delaunay_triangulation_3<Kernel, Tds>;
using CgalPoint = Kernel::Point_3;

// Points are inserted in batches small enough that the caller hears from
// us about twice a second.
constexpr size_t kBatch = size_t{1} << 16;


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
        throw TooManyPoints("convexLayers: more than 2^32 Delaunay neighbours");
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

struct Stopped {};

// CGAL's insertion keeps a scratch table per thread (a thread_local) that
// an exception in the middle of an insertion, std::bad_alloc above all,
// leaves pointing at freed cells: the next triangulation on that thread
// would crash. So each triangulation runs on a thread of its own, which
// takes the table with it when it ends. The calling thread waits for it
// and calls `tick` meanwhile (after each batch, and at least every 0.2 s),
// so progress reports stay on the caller's thread; an exception from
// `tick` stops the work at its next batch and is rethrown.
void onOwnThread(const std::function<void(const std::function<void()>& batchDone)>& work,
                 const std::function<void()>& tick) {
    std::mutex mutex;
    std::condition_variable wake;
    bool done = false, batchDue = false, stop = false;
    std::exception_ptr failure, tickFailure;
    auto batchDone = [&] {
        std::lock_guard lock(mutex);
        if (stop)
            throw Stopped{};
        batchDue = true;
        wake.notify_one();
    };
    std::thread worker([&] {
        try {
            work(batchDone);
        } catch (...) {
            failure = std::current_exception();
        }
        std::lock_guard lock(mutex);
        done = true;
        wake.notify_one();
    });
    {
        std::unique_lock lock(mutex);
        while (!done) {
            wake.wait_for(lock, std::chrono::milliseconds(200), [&] { return done || batchDue; });
            batchDue = false;
            if (done || tickFailure)
                continue;
            lock.unlock();
            try {
                tick();
            } catch (...) {
                tickFailure = std::current_exception();
            }
            lock.lock();
            stop = tickFailure != nullptr;
        }
    }
    worker.join();
    if (tickFailure)
        std::rethrow_exception(tickFailure);
    if (failure)
        std::rethrow_exception(failure);
}

void triangulate(std::span<const Point3> points, std::vector<Cell>& cells, std::vector<Edge>& edges,
                 const std::function<void()>& batchDone) {
    if (points.size() >= 2) {
        auto dt = std::make_unique<Delaunay>();
        std::vector<std::pair<CgalPoint, uint32_t>> batch;
        for (size_t from = 0; from < points.size(); from += kBatch) {
            size_t to = std::min(points.size(), from + kBatch);
            batch.clear();
            for (size_t i = from; i < to; ++i)
                batch.emplace_back(CgalPoint(points[i].x, points[i].y, points[i].z), static_cast<uint32_t>(i));
            dt->insert(batch.begin(), batch.end());
            batchDone();
        }
        batch = {};
        if (dt->dimension() == 3) {
            cells.reserve(dt->number_of_finite_cells());
            for (auto c = dt->finite_cells_begin(); c != dt->finite_cells_end(); ++c) {
                cells.push_back({c->vertex(0)->info(), c->vertex(1)->info(), c->vertex(2)->info(),
                                 c->vertex(3)->info()});
                if (cells.size() % (size_t{1} << 22) == 0)
                    batchDone();
            }
        } else {
            // A flat or collinear set: its triangulation has no cells.
            for (auto e = dt->finite_edges_begin(); e != dt->finite_edges_end(); ++e)
                edges.push_back({e->first->vertex(e->second)->info(), e->first->vertex(e->third)->info()});
        }
    }
}

}  // namespace

Adjacency delaunayAdjacency(std::span<const Point3> points, const std::function<void()>& tick) {
    std::vector<Cell> cells;
    std::vector<Edge> edges;
    onOwnThread([&](const std::function<void()>& batchDone) { triangulate(points, cells, edges, batchDone); },
                tick);
    tick();
    return rowsOf(points.size(), cells, edges, tick);
}

}  // namespace hullpeel
