// Andrew's monotone chain on each layer's points, sorted by x then y: a
// turn that is not strictly to the left drops the middle point, so points
// inside an edge and copies never become corners, and a collinear layer
// keeps its two ends. The layers are grouped by a counting sort, hulled
// in place in their own slices (in parallel, each slice its own), then
// packed.
#include "queries/plane_polygons.h"

#include <algorithm>

#include "threads/pool_use.h"

namespace hullpeel {

namespace {

bool leftTurn(const PlanePoint& a, const PlanePoint& b, const PlanePoint& c) {
    return CGAL::orientation(a, b, c) == CGAL::LEFT_TURN;
}

// The corners of the rows of `slice`, counter-clockwise from the least
// (x, y), written to the front of `slice`; returns their count.
size_t hullInPlace(const PointRows& data, std::span<uint32_t> slice, std::vector<uint32_t>& chain) {
    auto point = [&](uint32_t row) {
        return PlanePoint(data.coordinates[2 * size_t{row}], data.coordinates[2 * size_t{row} + 1]);
    };
    auto xyThenRow = [&](uint32_t a, uint32_t b) {
        double ax = data.coordinates[2 * size_t{a}], bx = data.coordinates[2 * size_t{b}];
        if (ax != bx)
            return ax < bx;
        double ay = data.coordinates[2 * size_t{a} + 1], by = data.coordinates[2 * size_t{b} + 1];
        if (ay != by)
            return ay < by;
        return a < b;
    };
    std::sort(slice.begin(), slice.end(), xyThenRow);
    // Copies next to each other: the first, the smallest row, stays.
    auto sameValue = [&](uint32_t a, uint32_t b) {
        return data.coordinates[2 * size_t{a}] == data.coordinates[2 * size_t{b}] &&
               data.coordinates[2 * size_t{a} + 1] == data.coordinates[2 * size_t{b} + 1];
    };
    size_t distinct = static_cast<size_t>(std::unique(slice.begin(), slice.end(), sameValue) - slice.begin());
    if (distinct <= 2)
        return distinct;
    chain.clear();
    auto extend = [&](uint32_t row, size_t floor) {
        PlanePoint p = point(row);
        while (chain.size() >= floor + 2 &&
               !leftTurn(point(chain[chain.size() - 2]), point(chain[chain.size() - 1]), p))
            chain.pop_back();
        chain.push_back(row);
    };
    for (size_t i = 0; i < distinct; ++i)
        extend(slice[i], 0);
    size_t lower = chain.size();
    for (size_t i = distinct - 1; i-- > 0;)
        extend(slice[i], lower - 1);
    chain.pop_back();  // the first corner, reached again
    std::copy(chain.begin(), chain.end(), slice.begin());
    return chain.size();
}

PlaneBox boxOf(std::span<const PlanePoint> corners) {
    PlaneBox box{corners[0].x(), corners[0].y(), corners[0].x(), corners[0].y()};
    for (const PlanePoint& p : corners) {
        box.lowX = std::min(box.lowX, p.x());
        box.lowY = std::min(box.lowY, p.y());
        box.highX = std::max(box.highX, p.x());
        box.highY = std::max(box.highY, p.y());
    }
    return box;
}

}  // namespace

PlanePolygons planePolygons(const PointRows& data, std::span<const uint32_t> layers) {
    PlanePolygons polygons;
    uint32_t layerCount = 0;
    for (uint32_t k : layers)
        layerCount = std::max(layerCount, k + 1);
    std::vector<uint32_t> slices(size_t{layerCount} + 1, 0);
    for (uint32_t k : layers)
        ++slices[k + 1];
    for (uint32_t k = 0; k < layerCount; ++k)
        slices[k + 1] += slices[k];
    std::vector<uint32_t> grouped(layers.size());
    {
        std::vector<uint32_t> next(slices.begin(), slices.end() - 1);
        for (size_t row = 0; row < layers.size(); ++row)
            grouped[next[layers[row]]++] = static_cast<uint32_t>(row);
    }
    std::vector<uint32_t> cornerCounts(layerCount);
    auto hullLayer = [&](size_t k) {
        thread_local std::vector<uint32_t> chain;
        std::span<uint32_t> slice(grouped.data() + slices[k], slices[k + 1] - slices[k]);
        cornerCounts[k] = static_cast<uint32_t>(hullInPlace(data, slice, chain));
    };
    forEachOnPoolIfLarge(layerCount, layers.size(), hullLayer);

    polygons.starts.assign(size_t{layerCount} + 1, 0);
    for (uint32_t k = 0; k < layerCount; ++k)
        polygons.starts[k + 1] = polygons.starts[k] + cornerCounts[k];
    polygons.corners.reserve(polygons.starts.back());
    polygons.rows.reserve(polygons.starts.back());
    polygons.boxes.reserve(layerCount);
    for (uint32_t k = 0; k < layerCount; ++k) {
        for (uint32_t i = 0; i < cornerCounts[k]; ++i) {
            uint32_t row = grouped[slices[k] + i];
            polygons.rows.push_back(row);
            polygons.corners.emplace_back(data.coordinates[2 * size_t{row}], data.coordinates[2 * size_t{row} + 1]);
        }
        polygons.boxes.push_back(
            boxOf(std::span<const PlanePoint>(polygons.corners.data() + polygons.starts[k], cornerCounts[k])));
    }
    return polygons;
}

// A corner fan from corner 0: the wedge between corners lo and lo + 1
// that holds q's direction is found by bisection, then q is held when it
// is not right of that wedge's edge.
bool polygonHolds(const PlanePolygons& polygons, uint32_t k, const PlanePoint& q) {
    const PlaneBox& box = polygons.boxes[k];
    if (q.x() < box.lowX || q.x() > box.highX || q.y() < box.lowY || q.y() > box.highY)
        return false;
    const PlanePoint* v = polygons.corners.data() + polygons.starts[k];
    const uint32_t m = polygons.starts[k + 1] - polygons.starts[k];
    if (m == 1)
        return true;  // the box is the point
    if (m == 2)
        return CGAL::orientation(v[0], v[1], q) == CGAL::COLLINEAR;  // and within the box: on the segment
    if (CGAL::orientation(v[0], v[1], q) == CGAL::RIGHT_TURN || CGAL::orientation(v[0], v[m - 1], q) == CGAL::LEFT_TURN)
        return false;
    uint32_t lo = 1, hi = m - 1;
    while (hi - lo > 1) {
        uint32_t mid = lo + (hi - lo) / 2;
        if (CGAL::orientation(v[0], v[mid], q) == CGAL::RIGHT_TURN)
            hi = mid;
        else
            lo = mid;
    }
    return CGAL::orientation(v[lo], v[hi], q) != CGAL::RIGHT_TURN;
}

}  // namespace hullpeel
