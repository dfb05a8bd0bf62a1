/*
 * Sorts the input rows by layer and builds one CGAL triangulation for each layer, spread over
 * threads. triangulateLayers counts the layers, groups the rows through a table of offsets and
 * gives runLargestFirst one task per layer. A task copies its layer's rows, drops repeated values,
 * inserts the rest in Hilbert order and passes ownership of the result to `built`. The tasks share
 * the points and the grouped rows but only read them, so they take no lock here.
 */
#include "queries/layer_triangulations.h"

#include <CGAL/Spatial_sort_traits_adapter_3.h>
#include <CGAL/hilbert_sort.h>
#include <CGAL/property_map.h>

#include <algorithm>
#include <numeric>
#include <vector>

#include "threads/own_threads.h"

namespace hullpeel {

namespace {

using CgalPoint = LayerKernel::Point_3;

// Rows grouped by layer, in row order within each: layer k's rows are
// rows[offsets[k], offsets[k + 1]).
struct RowsByLayer {
    std::vector<size_t> offsets;
    std::vector<uint32_t> rows;
};

RowsByLayer rowsByLayer(std::span<const uint32_t> layers, uint32_t layerCount) {
    RowsByLayer out;
    out.offsets.assign(size_t{layerCount} + 1, 0);
    // Each count goes one slot late so that the running sum yields starts: layers {1, 0, 1} count
    // to {0, 1, 2}, sum to {0, 1, 3}, and the rows come out as {1, 0, 2}.
    for (uint32_t k : layers)
        ++out.offsets[size_t{k} + 1];
    std::partial_sum(out.offsets.begin(), out.offsets.end(), out.offsets.begin());
    // The next free place of each layer; a copy, because the starts in offsets must survive the
    // filling.
    std::vector<size_t> fill(out.offsets.begin(), out.offsets.end() - 1);
    out.rows.resize(layers.size());
    for (size_t i = 0; i < layers.size(); ++i)
        out.rows[fill[layers[i]]++] = static_cast<uint32_t>(i);
    return out;
}

// The layer's rows, one per value (the first row holding it), in Hilbert
// order: inserted in that order, each point is found near the last one.
std::unique_ptr<LayerTriangulation> triangulateRows(std::span<const Point3> points, std::vector<uint32_t> rows) {
    auto less = [&](uint32_t a, uint32_t b) {
        const Point3 &p = points[a], &q = points[b];
        if (p.x != q.x)
            return p.x < q.x;
        if (p.y != q.y)
            return p.y < q.y;
        if (p.z != q.z)
            return p.z < q.z;
        // Equal values sort by row, so that std::unique below keeps the first row holding each
        // value.
        return a < b;
    };
    auto equal = [&](uint32_t a, uint32_t b) {
        const Point3 &p = points[a], &q = points[b];
        return p.x == q.x && p.y == q.y && p.z == q.z;  // -0.0 == 0.0
    };
    std::sort(rows.begin(), rows.end(), less);
    rows.erase(std::unique(rows.begin(), rows.end(), equal), rows.end());
    std::vector<CgalPoint> local;
    local.reserve(rows.size());
    for (uint32_t r : rows)
        local.emplace_back(points[r].x, points[r].y, points[r].z);
    std::vector<size_t> order(rows.size());
    std::iota(order.begin(), order.end(), size_t{0});
    auto map = CGAL::make_property_map(local);
    CGAL::hilbert_sort(order.begin(), order.end(), CGAL::Spatial_sort_traits_adapter_3<LayerKernel, decltype(map)>(map));
    auto triangulation = std::make_unique<LayerTriangulation>();
    LayerTriangulation::Vertex_handle last;
    for (size_t k : order) {
        // The vertex just inserted is the hint for the next point; the first insertion has only
        // the default handle.
        last = triangulation->insert(local[k], last);
        // k is a position among the distinct rows, so rows[k] turns it back into the input row.
        last->info() = rows[k];
    }
    return triangulation;
}

}  // namespace

uint32_t layerCountOf(std::span<const uint32_t> layers) {
    uint32_t count = 0;
    for (uint32_t k : layers)
        count = std::max(count, k + 1);
    return count;
}

void triangulateLayers(std::span<const Point3> points, std::span<const uint32_t> layers, unsigned threads,
                       const std::function<void(uint32_t layer, std::unique_ptr<LayerTriangulation>)>& built,
                       const std::function<void()>& tick) {
    uint32_t layerCount = layerCountOf(layers);
    if (layerCount == 0)
        return;
    RowsByLayer byLayer = rowsByLayer(layers, layerCount);
    auto sizeOf = [&](uint32_t k) { return byLayer.offsets[k + 1] - byLayer.offsets[k]; };
    std::vector<size_t> sizes(layerCount);
    for (uint32_t k = 0; k < layerCount; ++k)
        sizes[k] = sizeOf(k);
    runLargestFirst(
        sizes, threads,
        [&](uint32_t k) {
            auto first = byLayer.rows.begin() + static_cast<std::ptrdiff_t>(byLayer.offsets[k]);
            built(k, triangulateRows(points, std::vector<uint32_t>(first, first + static_cast<std::ptrdiff_t>(sizeOf(k)))));
        },
        tick);
}

}  // namespace hullpeel
