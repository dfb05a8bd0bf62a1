// The rings are the plane polygons of the layers (plane_polygons.h), whose
// corners carry their rows.
#include "hullpeel/layer_rings.h"

#include <stdexcept>
#include <string>

#include "hullpeel/any_dimension.h"
#include "queries/plane_polygons.h"
#include "threads/small_runs.h"

namespace hullpeel {

LayerRings layerRings(const PointRows& points, LayerOptions options) {
    if (points.dimension != 2)
        throw std::invalid_argument("layerRings takes 2-d points, got " + std::to_string(points.dimension));
    LayerRings out;
    out.layers = convexLayers(points, options);
    if (options.progress)
        options.progress({Phase::hulling, 0, 0});
    PlanePolygons polygons =
        onPoolIfLarge(points.size(), options.threads, [&] { return planePolygons(points, out.layers); });
    out.ringRows = std::move(polygons.rows);
    out.ringStarts = std::move(polygons.starts);
    return out;
}

}  // namespace hullpeel
