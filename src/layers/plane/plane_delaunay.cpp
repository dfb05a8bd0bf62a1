// The plane's Delaunay neighbours, one 2-d triangulation per block (the
// cells of plane_blocks.h, each with a margin of nearby points of other
// cells), on all the threads. Why blocks are enough:
// adjacency.cpp, which does the same in space. A point off its block's
// hull is surrounded by its triangles, whose corners are its neighbours;
// a point on it is listed in onBlockHulls, a candidate throughout. The
// neighbours are made symmetric.
//
// The 3-d triangulation of flat blocks (delaunayAdjacency) gave the same
// layers, but its coplanar predicates have no static filter: at 10^6
// uniform points on one thread it took 2.9 s against 1.2 s for one 2-d
// triangulation of the whole set.
#include "plane/plane_delaunay.h"

#include <CGAL/Delaunay_triangulation_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_2.h>
#include <CGAL/spatial_sort.h>
#include <CGAL/Spatial_sort_traits_adapter_2.h>
#include <CGAL/property_map.h>

#include <algorithm>
#include <atomic>
#include <iterator>
#include <memory>
#include <numeric>
#include <utility>

#include "base/release_memory.h"
#include "hullpeel/layer_errors.h"
#include "plane/plane_blocks.h"
#include "threads/own_threads.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_2<uint32_t, Kernel>;
using Tds = CGAL::Triangulation_data_structure_2<VertexBase>;
using Delaunay = CGAL::Delaunay_triangulation_2<Kernel, Tds>;
using CgalPoint = Kernel::Point_2;

// Enough blocks for the threads to share out evenly, as in space
// (adjacency.cpp); a 2-d margin is thinner (about 0.09 of a block's
// count at 7,800 points).
constexpr size_t kBlocksPerThread = 8;
constexpr size_t kMinBlockPoints = 4096;
constexpr size_t kMaxBlockPoints = 20000;

size_t blockCountFor(size_t points, size_t threads) {
    size_t wanted = std::max(points / kMaxBlockPoints, kBlocksPerThread * threads);
    size_t blocks = 1;
    while (blocks < wanted && 2 * blocks * kMinBlockPoints <= points)
        blocks *= 2;
    return blocks;
}

// What one block gives: the edges at its own points, in global indices,
// and its own points on its hull.
struct BlockEdges {
    std::vector<std::pair<uint32_t, uint32_t>> edges;
    std::vector<uint32_t> onBlockHull;
    size_t margin = 0;
};

struct Stopped {};

void triangulateBlock(const PlaneBlocks& blocks, std::span<const Point3> points, size_t block, bool withMargin,
                      BlockEdges& out, const std::atomic<bool>& stop) {
    std::vector<uint32_t> global(blocks.byColumn.begin() + static_cast<std::ptrdiff_t>(blocks.cellFrom(block)),
                                 blocks.byColumn.begin() + static_cast<std::ptrdiff_t>(blocks.cellTo(block)));
    const uint32_t own = static_cast<uint32_t>(global.size());
    if (own == 0)
        return;
    if (withMargin) {
        std::vector<uint32_t> margin = cellMargin(blocks, points, block);
        global.insert(global.end(), margin.begin(), margin.end());
    }
    out.margin = global.size() - own;
    std::vector<CgalPoint> local;
    local.reserve(global.size());
    for (uint32_t i : global)
        local.emplace_back(points[i].x, points[i].y);
    std::vector<size_t> order(global.size());
    std::iota(order.begin(), order.end(), size_t{0});
    using SortTraits = CGAL::Spatial_sort_traits_adapter_2<Kernel, CGAL::Pointer_property_map<CgalPoint>::type>;
    CGAL::spatial_sort(order.begin(), order.end(), SortTraits(CGAL::make_property_map(local)));
    auto dt = std::make_unique<Delaunay>();
    Delaunay::Face_handle hint;
    for (size_t from = 0; from < order.size(); from += kInsertBatch) {
        if (stop)
            throw Stopped{};
        size_t to = std::min(order.size(), from + kInsertBatch);
        for (size_t k = from; k < to; ++k) {
            Delaunay::Vertex_handle v = dt->insert(local[order[k]], hint);
            v->info() = static_cast<uint32_t>(order[k]);
            hint = v->face();
        }
    }
    if (withMargin && dt->dimension() == 2) {
        auto v = dt->incident_vertices(dt->infinite_vertex()), end = v;
        do {
            if (v->info() < own)
                out.onBlockHull.push_back(global[v->info()]);
        } while (++v != end);
    }
    // A collinear block (or a lone point): its hull is its ends, the
    // points with fewer than two edges.
    std::vector<uint8_t> edgesAt(withMargin && dt->dimension() < 2 ? global.size() : 0, 0);
    for (auto e = dt->finite_edges_begin(); e != dt->finite_edges_end(); ++e) {
        uint32_t u = e->first->vertex(Delaunay::cw(e->second))->info();
        uint32_t v = e->first->vertex(Delaunay::ccw(e->second))->info();
        if (u < own || v < own)
            out.edges.emplace_back(global[u], global[v]);
        if (!edgesAt.empty()) {
            ++edgesAt[u];
            ++edgesAt[v];
        }
    }
    for (uint32_t k = 0; k < edgesAt.size() && k < own; ++k)
        if (edgesAt[k] < 2)
            out.onBlockHull.push_back(global[k]);
}

// Every block's edges both ways, each neighbour once, in index order. The
// blocks are gone through on the threads, counting and placing with atomic
// increments: at 10^7 uniform points on one thread this took 1.5 s of a
// 4.9 s triangulation (load 34).
Adjacency joinedEdges(size_t count, std::vector<BlockEdges>& blocks, const std::function<void()>& tick) {
    Adjacency adjacency;
    std::vector<uint32_t> degree(count + 1, 0);
    uint64_t total = 0;
    for (const BlockEdges& b : blocks)
        total += 2 * uint64_t{b.edges.size()};
    if (total > UINT32_MAX)
        throw TooManyPoints(TooManyPoints::Counted::neighbours, total, UINT32_MAX);
    forEachOnPoolIfLarge(blocks.size(), count, [&](size_t k) {
        for (const auto& [u, v] : blocks[k].edges) {
            std::atomic_ref<uint32_t>(degree[u + 1]).fetch_add(1, std::memory_order_relaxed);
            std::atomic_ref<uint32_t>(degree[v + 1]).fetch_add(1, std::memory_order_relaxed);
        }
    });
    for (size_t i = 0; i < count; ++i)
        degree[i + 1] += degree[i];
    PageVector<uint32_t> raw(total);  // the adjacency's own pages: moved into it below
    std::vector<uint32_t> fill(degree.begin(), degree.end() - 1);
    forEachOnPoolIfLarge(blocks.size(), count, [&](size_t k) {
        for (const auto& [u, v] : blocks[k].edges) {
            raw[std::atomic_ref<uint32_t>(fill[u]).fetch_add(1, std::memory_order_relaxed)] = v;
            raw[std::atomic_ref<uint32_t>(fill[v]).fetch_add(1, std::memory_order_relaxed)] = u;
        }
        releaseMemory(blocks[k].edges);
    });
    releaseMemory(fill);
    tick();
    // An edge between two blocks' points may come from both blocks.
    std::vector<uint32_t> kept(count);
    forEachOnPoolIfLarge(count, count, [&](size_t i) {
        auto begin = raw.begin() + degree[i], end = raw.begin() + degree[i + 1];
        std::sort(begin, end);
        kept[i] = static_cast<uint32_t>(std::unique(begin, end) - begin);
    });
    // In place, one row after the other (a row moves only towards the
    // front): a second array would be 24 bytes a point more at the peak.
    uint32_t at = 0;
    for (size_t i = 0; i < count; ++i) {
        std::copy_n(raw.begin() + degree[i], kept[i], raw.begin() + at);
        degree[i] = at;
        at += kept[i];
    }
    degree[count] = at;
    raw.resize(at);
    raw.shrink_to_fit();
    adjacency.offsets = std::move(degree);
    adjacency.neighbours = std::move(raw);
    for (BlockEdges& b : blocks) {
        adjacency.onBlockHulls.insert(adjacency.onBlockHulls.end(), b.onBlockHull.begin(), b.onBlockHull.end());
        adjacency.marginPoints += b.margin;
    }
    std::sort(adjacency.onBlockHulls.begin(), adjacency.onBlockHulls.end());
    adjacency.blocks = static_cast<uint32_t>(blocks.size());
    return adjacency;
}

}  // namespace

Adjacency planeDelaunayAdjacency(std::span<const Point3> points, size_t blocks, const std::function<void()>& tick) {
    const size_t count = points.size();
    if (count < 2) {
        Adjacency lone;
        lone.offsets.assign(count + 1, 0);
        lone.blocks = 1;
        return lone;
    }
    size_t threads = count < kPoolFrom ? 1 : size_t{poolConcurrency()};
    if (blocks == 0)
        blocks = blockCountFor(count, threads);
    const PlaneBlocks cells = planeBlocks(points, blocks);
    tick();
    const size_t blockCount = cells.count();
    std::vector<BlockEdges> found(blockCount);
    std::atomic<size_t> nextBlock{0};
    // On threads of their own (own_threads.h says why); a worker stops at
    // its next batch once another failed or the caller's tick threw.
    runOnOwnThreads(
        static_cast<unsigned>(std::min(threads, blockCount)),
        [&](const std::atomic<bool>& stop) {
            try {
                for (size_t b; (b = nextBlock.fetch_add(1)) < blockCount;)
                    triangulateBlock(cells, points, b, blockCount > 1, found[b], stop);
            } catch (const Stopped&) {
            }
        },
        tick);
    tick();
    return joinedEdges(count, found, tick);
}

}  // namespace hullpeel
