// The Delaunay neighbours, from one triangulation per block.
//
// Why blocks are enough: the peeling (candidate_peel.cpp) needs only that
// a point whose neighbours are all left over is not extreme among the
// points left, i.e. that it lies inside the hull of its neighbours. The points are cut into
// blocks of equal count (median cuts, block_partition.h), and each block is
// triangulated with a margin of nearby points of other blocks. A point of
// a block that is not on the hull of its block's triangulation is
// surrounded by its star, whose vertices are its neighbours, so it lies
// inside the hull of its neighbours, whatever the triangulation of the whole set would
// be (in a flat block, inside its triangles; on a line, its two segments).
// A point on its block's hull gets no such guarantee: it is listed in
// `onBlockHulls` and stays a candidate throughout. The neighbours are made
// symmetric (q among p's puts p among q's), so a point becomes a candidate
// as soon as one of its neighbours is peeled. An edge the whole set's triangulation would not have, or
// one it misses, can only add candidates, never change a layer.
#include "neighbours/adjacency.h"

#include <CGAL/Delaunay_triangulation_3.h>
#include <CGAL/Delaunay_triangulation_cell_base_3.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/Triangulation_vertex_base_with_info_3.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <iterator>
#include <memory>

#include "base/release_memory.h"
#include "hullpeel/layer_errors.h"
#include "neighbours/block_partition.h"
#include "points/subset_scale.h"
#include "threads/own_threads.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using VertexBase = CGAL::Triangulation_vertex_base_with_info_3<uint32_t, Kernel>;
using CellBase = CGAL::Delaunay_triangulation_cell_base_3<Kernel>;
// Each triangulation is built by one thread, without locks. CGAL's
// concurrent insertion (a lock grid over the bounding box) stalled: with
// waiting locks for minutes on a busy machine, and with retrying locks for
// over two minutes on 10^6 Gaussian points, where most points share a few
// cells of the grid. Blocks have no shared state to wait on.
using Tds = CGAL::Triangulation_data_structure_3<VertexBase, CellBase, CGAL::Sequential_tag>;
using Delaunay = CGAL::Delaunay_triangulation_3<Kernel, Tds>;
using CgalPoint = Kernel::Point_3;

// Block sizes. A block of s points in a uniform set has a margin of about
// ((s^(1/3) + 2 m) / s^(1/3))^3 - 1 of its own count for a margin of m
// spacings (measured with m = 2: 0.30 at 31,000 points, 0.40 at 15,600,
// 0.60 at 7,800, 0.83 at 4,900). Enough blocks for the threads to share
// out evenly (kBlocksPerThread: 128 blocks on 15 threads), of up to about
// 20,000 points: at 10^6 cube points 32, 64 and 128 blocks took 0.67, 0.60
// and 0.59 s (peak RSS 715, 570 and 465 MB: 15 triangulations are alive at
// a time); at 10^7, 256, 512 and 2048 blocks took 6.3, 5.9 and 7.1 s (4.0,
// 3.6 and 3.5 GB).
constexpr double kMarginSpacings = 2.0;
constexpr size_t kBlocksPerThread = 8;
constexpr size_t kMinBlockPoints = 4096;
constexpr size_t kMaxBlockPoints = 20000;
// The kd-tree's leaves, which answer the margins' box queries: leaves of
// 64, 256 and 1024 points gave the same triangulation times at 10^6 cube
// points, within the noise of a loaded machine (1.3 to 2.0 s a run, four
// runs each at load 12).
constexpr size_t kLeafPoints = 256;

size_t blockCountFor(size_t points, size_t threads) {
    size_t wanted = std::max(points / kMaxBlockPoints, kBlocksPerThread * threads);
    size_t blocks = 1;
    while (blocks < wanted && 2 * blocks * kMinBlockPoints <= points)
        blocks *= 2;
    return blocks;
}

// What one block's triangulation gives: the neighbours of its own points,
// in global indices, sorted, one list after the other.
struct BlockNeighbours {
    std::vector<uint32_t> counts;  // neighbours of each own point, in the block's order
    PageVector<uint32_t> lists;
    std::vector<uint32_t> onBlockHull;
    size_t margin = 0;
};

struct Stopped {};

// The margin of block `b`: points of other blocks at most kMarginSpacings
// spacings outside the box of its points. The spacing is the smaller of
// the block's and that of the leaf the point is in, so a sparse block
// beside a dense one takes a thin layer of the dense one.
std::vector<uint32_t> marginOf(const BlockPartition& partition, std::span<const Point3> points, const KdNode& block) {
    std::vector<uint32_t> margin;
    double reach = kMarginSpacings * block.spacing;
    Box query = block.box;
    for (size_t a = 0; a < 3; ++a) {
        query.lo[a] -= reach;
        query.hi[a] += reach;
    }
    forPointsIn(partition, points, query, [&](uint32_t i, int32_t leafId) {
        const KdNode& leaf = partition.nodes[static_cast<size_t>(leafId)];
        if (leaf.from >= block.from && leaf.to <= block.to)
            return;
        const Point3& p = points[i];
        const std::array<double, 3> c{p.x, p.y, p.z};
        double outside = 0;
        for (size_t a = 0; a < 3; ++a)
            outside = std::max({outside, block.box.lo[a] - c[a], c[a] - block.box.hi[a]});
        if (outside <= kMarginSpacings * std::min(block.spacing, leaf.spacing))
            margin.push_back(i);
    });
    return margin;
}

// The neighbours of the block's own points (local indices below `own`), from the
// cells in a 3-d triangulation, from the edges in a flatter one. The
// triangulation is freed before the neighbours are gathered: at 10^6 points, 15
// blocks of 40,000 points at a time, that took the peak RSS from 908 MB
// to 711 MB.
void neighboursOfBlock(std::unique_ptr<Delaunay> dt, const std::vector<uint32_t>& global, uint32_t own,
                       BlockNeighbours& out, const std::function<void()>& batchDone) {
    std::vector<Delaunay::Vertex_handle> hull;
    dt->adjacent_vertices(dt->infinite_vertex(), std::back_inserter(hull));
    for (const auto& v : hull)
        if (v->info() < own)
            out.onBlockHull.push_back(global[v->info()]);
    releaseMemory(hull);
    // Cells (or edges) with a point of the block's own, as local indices;
    // an edge is a cell whose last two entries repeat its first.
    std::vector<std::array<uint32_t, 4>> cells;
    auto keep = [&](std::array<uint32_t, 4> q) {
        if (q[0] < own || q[1] < own || q[2] < own || q[3] < own) {
            cells.push_back(q);
            if (cells.size() % (size_t{1} << 20) == 0)
                batchDone();
        }
    };
    if (dt->dimension() == 3) {
        cells.reserve(dt->number_of_finite_cells());
        for (auto c = dt->finite_cells_begin(); c != dt->finite_cells_end(); ++c)
            keep({c->vertex(0)->info(), c->vertex(1)->info(), c->vertex(2)->info(), c->vertex(3)->info()});
    } else {
        for (auto e = dt->finite_edges_begin(); e != dt->finite_edges_end(); ++e) {
            uint32_t u = e->first->vertex(e->second)->info(), v = e->first->vertex(e->third)->info();
            keep({u, v, u, v});
        }
    }
    dt.reset();
    std::vector<uint32_t> start(own + 1, 0);
    for (const auto& q : cells)
        for (uint32_t v : q)
            if (v < own)
                start[v + 1] += 3;
    for (uint32_t i = 0; i < own; ++i)
        start[i + 1] += start[i];
    std::vector<uint32_t> raw(start[own]);
    std::vector<uint32_t> fill(start.begin(), start.end() - 1);
    for (const auto& q : cells)
        for (size_t a = 0; a < 4; ++a)
            if (q[a] < own)
                for (size_t b = 0; b < 4; ++b)
                    if (b != a)
                        raw[fill[q[a]]++] = q[b];
    releaseMemory(cells);
    // Each list is sorted and deduplicated where it stands and moved down
    // over the room the repeats left; the block keeps an exact copy. A
    // point is in about 27 cells, so its raw list holds about 81 entries
    // for 15.5 neighbours: at 10^7 cube points the lists reserved at half
    // the raw size held 1.7 GB until they were joined, the exact ones 0.6 GB.
    out.counts.assign(own, 0);
    auto kept = raw.begin();
    for (uint32_t i = 0; i < own; ++i) {
        auto begin = raw.begin() + start[i], end = raw.begin() + start[i + 1];
        for (auto k = begin; k != end; ++k)
            *k = global[*k];
        std::sort(begin, end);
        // An edge's entries hold the point itself (u, v, u, v): dropped.
        end = std::remove(begin, std::unique(begin, end), global[i]);
        out.counts[i] = static_cast<uint32_t>(end - begin);
        kept = kept == begin ? end : std::copy(begin, end, kept);
    }
    out.lists.assign(raw.begin(), kept);
}

void triangulateBlock(const BlockPartition& partition, std::span<const Point3> points, size_t blockIndex,
                      bool withMargin, BlockNeighbours& out, const std::function<void()>& batchDone) {
    const KdNode& block = partition.nodes[partition.blocks[blockIndex]];
    std::vector<uint32_t> global(partition.order.begin() + block.from, partition.order.begin() + block.to);
    uint32_t own = static_cast<uint32_t>(global.size());
    if (withMargin) {
        std::vector<uint32_t> margin = marginOf(partition, points, block);
        global.insert(global.end(), margin.begin(), margin.end());
    }
    out.margin = global.size() - own;
    // The block's own power of two (subset_scale.h): the same cells, and
    // a block of a cluster far from magnitude 1, or beside a far point,
    // is decided by the filters instead of exact arithmetic.
    const double factor = subsetScaleFactor(points, global);
    auto dt = std::make_unique<Delaunay>();
    std::vector<std::pair<CgalPoint, uint32_t>> batch;
    for (size_t from = 0; from < global.size(); from += kInsertBatch) {
        size_t to = std::min(global.size(), from + kInsertBatch);
        batch.clear();
        for (size_t k = from; k < to; ++k) {
            const Point3 p = scaledBy(points[global[k]], factor);
            batch.emplace_back(CgalPoint(p.x, p.y, p.z), static_cast<uint32_t>(k));
        }
        dt->insert(batch.begin(), batch.end());
        batchDone();
    }
    releaseMemory(batch);
    neighboursOfBlock(std::move(dt), global, own, out, batchDone);
    if (!withMargin)
        out.onBlockHull.clear();  // one block: its hull is the set's, see candidate_peel.cpp
}

// The blocks' neighbours in the order of the points, made symmetric: q
// among p's neighbours where p is missing from q's (possible only across
// blocks) puts p among q's.
Adjacency joinedNeighbours(size_t pointCount, const BlockPartition& partition, std::vector<BlockNeighbours>& blocks,
                     const std::function<void()>& tick) {
    size_t blockCount = blocks.size();
    std::vector<uint32_t> blockOf(pointCount), length(pointCount), listAt(pointCount);
    forEachOnPoolIfLarge(blockCount, pointCount, [&](size_t b) {
        const KdNode& node = partition.nodes[partition.blocks[b]];
        uint32_t at = 0;
        for (uint32_t k = node.from; k < node.to; ++k) {
            uint32_t i = partition.order[k];
            blockOf[i] = static_cast<uint32_t>(b);
            length[i] = blocks[b].counts[k - node.from];
            listAt[i] = at;
            at += length[i];
        }
        blocks[b].counts = {};
    });
    auto neighboursOf = [&](uint32_t i) {
        const uint32_t* begin = blocks[blockOf[i]].lists.data() + listAt[i];
        return std::span<const uint32_t>(begin, length[i]);
    };
    std::vector<std::vector<uint64_t>> missing(blockCount);
    forEachOnPoolIfLarge(blockCount, pointCount, [&](size_t b) {
        const KdNode& node = partition.nodes[partition.blocks[b]];
        for (uint32_t k = node.from; k < node.to; ++k) {
            uint32_t p = partition.order[k];
            for (uint32_t q : neighboursOf(p)) {
                if (blockOf[q] == b)
                    continue;
                std::span<const uint32_t> back = neighboursOf(q);
                if (!std::binary_search(back.begin(), back.end(), p))
                    missing[b].push_back(uint64_t{q} << 32 | p);
            }
        }
    });
    tick();
    std::vector<uint64_t> added;
    for (auto& m : missing) {
        added.insert(added.end(), m.begin(), m.end());
        releaseMemory(m);
    }
    sortOnPoolIfLarge(added.begin(), added.end());
    std::vector<uint32_t> addedFrom(pointCount + 1, 0);
    for (uint64_t e : added)
        ++addedFrom[(e >> 32) + 1];
    for (size_t i = 0; i < pointCount; ++i)
        addedFrom[i + 1] += addedFrom[i];
    Adjacency adjacency;
    adjacency.offsets.resize(pointCount + 1);
    uint64_t total = 0;
    for (size_t i = 0; i < pointCount; ++i) {
        adjacency.offsets[i] = static_cast<uint32_t>(total);
        total += length[i] + (addedFrom[i + 1] - addedFrom[i]);
        if (total > UINT32_MAX)
            throw TooManyPoints(TooManyPoints::Counted::neighbours, total, UINT32_MAX);
    }
    adjacency.offsets[pointCount] = static_cast<uint32_t>(total);
    tick();
    adjacency.neighbours.resize(total);
    forEachOnPoolIfLarge(blockCount, pointCount, [&](size_t b) {
        const KdNode& node = partition.nodes[partition.blocks[b]];
        for (uint32_t k = node.from; k < node.to; ++k) {
            uint32_t i = partition.order[k];
            std::span<const uint32_t> row = neighboursOf(i);
            uint32_t* out = adjacency.neighbours.data() + adjacency.offsets[i];
            std::copy(row.begin(), row.end(), out);
            for (uint32_t e = addedFrom[i]; e < addedFrom[i + 1]; ++e)
                out[row.size() + (e - addedFrom[i])] = static_cast<uint32_t>(added[e]);
            if (addedFrom[i + 1] > addedFrom[i])
                std::inplace_merge(out, out + row.size(), out + row.size() + (addedFrom[i + 1] - addedFrom[i]));
        }
        // Unmapped at once (system_pages.h): the joined lists' pages are
        // touched only as they are written, so the join holds about one
        // copy of the lists at a time.
        releaseMemory(blocks[b].lists);
    });
    for (BlockNeighbours& block : blocks) {
        adjacency.onBlockHulls.insert(adjacency.onBlockHulls.end(), block.onBlockHull.begin(), block.onBlockHull.end());
        adjacency.marginPoints += block.margin;
        block = {};
    }
    std::sort(adjacency.onBlockHulls.begin(), adjacency.onBlockHulls.end());
    adjacency.blocks = static_cast<uint32_t>(blockCount);
    return adjacency;
}

}  // namespace

Adjacency delaunayAdjacency(std::span<const Point3> points, size_t blocks, const std::function<void()>& tick) {
    size_t threads =
        points.size() < kPoolFrom ? 1 : size_t{poolConcurrency()};
    if (points.size() < 2) {
        Adjacency lone;
        lone.offsets.assign(points.size() + 1, 0);
        lone.blocks = 1;
        return lone;
    }
    if (blocks == 0)
        blocks = blockCountFor(points.size(), threads);
    size_t leaf = blocks > 1 ? std::clamp<size_t>(points.size() / (2 * blocks), 1, kLeafPoints) : points.size();
    BlockPartition partition = blockPartition(points, blocks, leaf);
    tick();
    size_t blockCount = partition.blocks.size();
    std::vector<BlockNeighbours> found(blockCount);
    std::atomic<size_t> nextBlock{0};
    // The blocks are triangulated on threads of their own (own_threads.h
    // says why); a worker stops at its next batch once another failed or
    // the caller's tick threw.
    runOnOwnThreads(
        static_cast<unsigned>(std::min(threads, blockCount)),
        [&](const std::atomic<bool>& stop) {
            auto batchDone = [&stop] {
                if (stop)
                    throw Stopped{};
            };
            try {
                for (size_t b; (b = nextBlock.fetch_add(1)) < blockCount;)
                    triangulateBlock(partition, points, b, blockCount > 1, found[b], batchDone);
            } catch (const Stopped&) {
            }
        },
        tick);
    tick();
    return joinedNeighbours(points.size(), partition, found, tick);
}

}  // namespace hullpeel
