#include "plane/plane_hull.h"

#include <CGAL/Convex_hull_traits_adapter_2.h>
#include <CGAL/Exact_predicates_inexact_constructions_kernel.h>
#include <CGAL/ch_akl_toussaint.h>
#include <CGAL/property_map.h>

#include <algorithm>
#include <memory>
#include <numeric>

#include "hull/qhull_rows.h"
#include "plane/plane_orientation.h"

namespace hullpeel {

namespace {

using Kernel = CGAL::Exact_predicates_inexact_constructions_kernel;
using CgalPoint = Kernel::Point_2;
using Traits = CGAL::Convex_hull_traits_adapter_2<Kernel, CGAL::Pointer_property_map<CgalPoint>::type>;

std::vector<uint32_t> orderedLayerPoints(std::span<const Point3> points, std::span<const uint32_t> subset, uint32_t) {
    return planeOrderedExtremePoints(points, subset);
}

std::vector<double> packedXY(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<double> packed;
    packed.reserve(2 * subset.size());
    for (uint32_t i : subset) {
        packed.push_back(points[i].x);
        packed.push_back(points[i].y);
    }
    return packed;
}

std::vector<uint32_t> qhullLayerPoints(std::span<const Point3> points, std::span<const uint32_t> subset,
                                       uint32_t layer) {
    return qhullRowLayer(packedXY(points, subset), 2, subset, layer);
}

// A part may be collinear where the whole is not: a refused part hands on
// all of its points.
std::vector<uint32_t> qhullPartCandidates(std::span<const Point3> points, std::span<const uint32_t> part) {
    QhullResult result = part.size() < 3 ? QhullResult{} : qhullRowVertices(packedXY(points, part), 2, part);
    if (!result.vertices)
        return {part.begin(), part.end()};
    return std::move(*result.vertices);
}

}  // namespace

// Akl-Toussaint's hull with the kernel's filtered orientation predicate:
// every turn is decided exactly. It gives the extreme points only, drops
// points inside an edge, and gives a collinear set its two ends
// whichever point comes first (the tests hold it to an exact brute force
// on collinear, grid and cocircular sets).
std::vector<uint32_t> planeExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    if (subset.size() <= 2)
        return {subset.begin(), subset.end()};
    std::vector<CgalPoint> local;
    local.reserve(subset.size());
    for (uint32_t i : subset)
        local.emplace_back(points[i].x, points[i].y);
    std::vector<uint32_t> order(subset.size());
    std::iota(order.begin(), order.end(), 0u);
    std::vector<uint32_t> found;
    CGAL::ch_akl_toussaint(order.begin(), order.end(), std::back_inserter(found),
                           Traits(CGAL::make_property_map(local)));
    for (uint32_t& k : found)
        k = subset[k];
    return found;
}

// Andrew's monotone chain: with the points in (x, y) order, each chain
// keeps a point only after a strict left turn, so points inside an edge
// drop out and a collinear set keeps its two ends. Linear once sorted,
// where Akl-Toussaint sorts every subset: the peeling hulls each point
// about a dozen times (10^6 uniform points: 4,852 layers, 12.2 visits a
// point). The chains hold the corners' coordinates beside their places,
// so a turn reads nothing through an index, and one bound from the set's
// box serves every turn (plane_orientation.h).
std::vector<uint32_t> monotoneChain(std::span<const PlaneXY> sorted) {
    const size_t n = sorted.size();
    if (n <= 2) {
        std::vector<uint32_t> all(n);
        std::iota(all.begin(), all.end(), 0u);
        return all;
    }
    double lowY = sorted[0].y, highY = sorted[0].y;
    for (const PlaneXY& p : sorted) {
        lowY = std::min(lowY, p.y);
        highY = std::max(highY, p.y);
    }
    const double bound = wholeSetPlaneBound(sorted[n - 1].x - sorted[0].x, highY - lowY);
    struct Corner {
        double x, y;
        uint32_t at;
    };
    // Each side's chain reads only the points not surely beyond the line
    // from the first point to the last: a point strictly above it is not
    // on the lower chain, nor one strictly below on the upper. Where the
    // doubles cannot tell, a point goes to both, which changes no chain;
    // so the split needs no exact test and no branch.
    const PlaneXY first = sorted[0], last = sorted[n - 1];
    // Left uninitialised: each side is written before it is read.
    std::unique_ptr<Corner[]> lower = std::make_unique_for_overwrite<Corner[]>(n);
    std::unique_ptr<Corner[]> upper = std::make_unique_for_overwrite<Corner[]>(n);
    size_t lowerCount = 0, upperCount = 0;
    lower[lowerCount++] = {first.x, first.y, 0};
    upper[upperCount++] = {last.x, last.y, static_cast<uint32_t>(n - 1)};
    for (size_t i = 1; i + 1 < n; ++i) {
        const PlaneXY p = sorted[i];
        double det = (last.x - first.x) * (p.y - first.y) - (last.y - first.y) * (p.x - first.x);
        lower[lowerCount] = {p.x, p.y, static_cast<uint32_t>(i)};
        upper[upperCount] = lower[lowerCount];
        lowerCount += !(det > bound);
        upperCount += !(det < -bound);
    }
    lower[lowerCount++] = {last.x, last.y, static_cast<uint32_t>(n - 1)};
    std::reverse(upper.get() + 1, upper.get() + upperCount);
    upper[upperCount++] = {first.x, first.y, 0};
    // Each side's chain in place over its own points, from one end to the
    // other; returns its length.
    auto chainOf = [&](Corner* side, size_t count) {
        Corner* top = side;  // one past the chain's last corner
        for (size_t i = 0; i < count; ++i) {
            const Corner r = side[i];
            while (top - side >= 2 && !strictlyLeft(top[-2].x, top[-2].y, top[-1].x, top[-1].y, r.x, r.y, bound))
                --top;
            *top++ = r;
        }
        return static_cast<size_t>(top - side);
    };
    size_t lowerLength = chainOf(lower.get(), lowerCount), upperLength = chainOf(upper.get(), upperCount);
    // The lower chain from the first point to the last, the upper one back
    // to the first, each end once.
    std::vector<uint32_t> found;
    found.reserve(lowerLength + upperLength - 2);
    for (size_t k = 0; k < lowerLength; ++k)
        found.push_back(lower[k].at);
    for (size_t k = 1; k + 1 < upperLength; ++k)
        found.push_back(upper[k].at);
    return found;
}

std::vector<uint32_t> planeOrderedExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset) {
    std::vector<uint32_t> sorted;
    if (!std::is_sorted(subset.begin(), subset.end())) {
        sorted.assign(subset.begin(), subset.end());
        std::sort(sorted.begin(), sorted.end());
        subset = sorted;
    }
    std::vector<PlaneXY> xy;
    xy.reserve(subset.size());
    for (uint32_t i : subset)
        xy.push_back({points[i].x, points[i].y});
    std::vector<uint32_t> found = monotoneChain(xy);
    for (uint32_t& k : found)
        k = subset[k];
    return found;
}

HullStep planeExactHullStep() { return {orderedLayerPoints, planeOrderedExtremePoints}; }

HullStep planeQhullHullStep() { return {qhullLayerPoints, qhullPartCandidates}; }

}  // namespace hullpeel
