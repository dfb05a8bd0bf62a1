// The hull steps of the plane. The plane's points travel as Point3 with
// z = 0, so that the candidate peel and its parallel parts (hull_step.h,
// candidate_peel.h) serve the plane as they serve space; these steps read
// x and y only.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "hull/hull_step.h"

namespace hullpeel {

// The extreme points of `subset` in the plane, exactly: a point inside an
// edge of the hull is not extreme, a collinear subset has its two end
// points, one or two points are all extreme. `subset` holds distinct
// points.
std::vector<uint32_t> planeExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

struct PlaneXY {
    double x, y;
};

// The positions in `sorted` of its extreme points, exactly, as
// planeExtremePoints; `sorted` holds distinct points in (x, y) order.
std::vector<uint32_t> monotoneChain(std::span<const PlaneXY> sorted);

// The same for points whose index order is their (x, y) order, as the
// distinct rows are (distinct_rows.h): in linear time when `subset` is
// in index order, after sorting it otherwise.
std::vector<uint32_t> planeOrderedExtremePoints(std::span<const Point3> points, std::span<const uint32_t> subset);

// The exact step, for points in (x, y) order by index.
HullStep planeExactHullStep();
// qhull's 2-d hulls; a collinear remainder of three points or more is
// refused (QhullRefusal).
HullStep planeQhullHullStep();

}  // namespace hullpeel
