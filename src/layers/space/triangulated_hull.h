// The exact hull where qhull's proposal fails its certificate or qhull
// refuses the set: CGAL's d-dimensional triangulation (exact predicates),
// slower but sure on any set.
#pragma once

#include <functional>

#include "space/certified_hull.h"

namespace hullpeel {

// The certified hull of a full-dimensional set on its axes (in.axes.size()
// >= 2 of them). `check`, when given, is called every 256 rows inserted
// and every 64 corners decided (a 6-d lattice of 729 rows takes seconds);
// what it throws stops the hull.
CertifiedHullNd triangulatedHull(const HullInput& in, const std::function<void()>& check = {});

}  // namespace hullpeel
