// The exact hull where qhull's proposal fails its certificate or qhull
// refuses the set: CGAL's d-dimensional triangulation (exact predicates),
// slower but sure on any set.
#pragma once

#include "space/certified_hull.h"

namespace hullpeel {

// The certified hull of a full-dimensional set on its axes (in.axes.size()
// >= 2 of them).
CertifiedHullNd triangulatedHull(const HullInput& in);

}  // namespace hullpeel
