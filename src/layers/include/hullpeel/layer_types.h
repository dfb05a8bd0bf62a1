// The types of a run that every part of the engine shares: the points,
// the engine's choice, the progress reports and the phase times. The
// entry points are in convex_layers.h and any_dimension.h.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>

namespace hullpeel {

struct Point3 {
    double x;
    double y;
    double z;
};

enum class LayerEngine {
    exact,  // exact predicates; never refuses a remainder
    qhull,  // the qhull library, as the qhull program's "o" output
};

// What a run is busy with. `reading` is the callers' own (they read the
// points before the library sees them); the library reports the others.
// `hulling` and `locating` belong to layerHulls and peelingDepth, after
// the peeling.
enum class Phase { reading, merging, triangulating, peeling, hulling, locating };

struct Progress {
    Phase phase = Phase::peeling;
    uint32_t layer = 0;     // the layer being peeled (phase peeling)
    size_t pointsLeft = 0;  // input points without a layer yet; queries left while locating
};

// Where the time of a run went, filled in when LayerOptions::times is set:
// the phases a caller reads, whatever the route. How the route peeled is
// RouteProfile (route_profile.h).
struct RunTimes {
    double merging = 0;        // seconds
    double triangulating = 0;  // the Delaunay triangulation and its neighbours
    double peeling = 0;        // the hulls of the layers, the plain loop's included
    uint32_t layers = 0;
};

struct RouteProfile;

// Whose peeling depth peelingDepth counts (peeling_depth.h). hullpeel's:
// equal points are one point, and every remainder down to the last point
// is a layer of its own. R's ddalpha's (depth.qhpeeling): every row is a
// point of its own, so a corner's copies are corners of the hulls that
// follow, and the last d + 1 rows or fewer add no hull. convexLayers and
// layerHulls peel by hullpeel's.
enum class DepthConvention { hullpeel, ddalpha };

struct LayerOptions {
    LayerEngine engine = LayerEngine::exact;
    // 0: every hardware thread. A larger count than the machine can run is
    // taken as that many; the layers do not depend on it.
    unsigned threads = 0;
    // Called on the calling thread only, between layers and within long
    // phases, at least every few tenths of a second of work. An exception
    // thrown from it stops the run and is rethrown unchanged.
    std::function<void(const Progress&)> progress;
    RunTimes* times = nullptr;
    RouteProfile* profile = nullptr;
    DepthConvention convention = DepthConvention::hullpeel;
};

inline constexpr size_t kMinDimension = 2;
inline constexpr size_t kMaxDimension = 8;

// Row-major coordinates: point i is coordinates[i * dimension ..
// i * dimension + dimension).
struct PointRows {
    std::span<const double> coordinates;
    size_t dimension = 3;
    size_t size() const { return dimension == 0 ? 0 : coordinates.size() / dimension; }
};

}  // namespace hullpeel
