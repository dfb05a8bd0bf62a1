// The mesh file of --hulls for 2-d points: each layer's polygon, the
// depth contours of the set, with the file's own values as coordinates
// (the layers and the rings were decided on the decimal grid).
//   GeoJSON (a name ending in .geojson): a FeatureCollection of one
//     Feature a layer, in layer order, properties "layer" and "points"
//     (the point file's lines in that layer, copies counted); its
//     geometry a Polygon of one closed counter-clockwise ring (the first
//     position repeated at the end), a LineString of the two ends for a
//     collinear layer, a Point for a one-point layer.
//   PLY: element vertex, every input row as double x y z with z = 0;
//     element face with no faces; element edge, each polygon's edges
//     counter-clockwise and a collinear layer's segment, as int vertex1,
//     vertex2 and layer (no edge element when no layer has one).
//   OFF (a name ending in .off): the vertices (z = 0) and each polygon
//     of three corners or more as one face, counter-clockwise; OFF has no
//     layer, nor edges, so segments and points are left out.
// Coordinates in text are the shortest decimal that reads back to the
// double.
#pragma once

#include <span>

#include "direct/mesh_output.h"
#include "direct/output_file.h"
#include "hullpeel/layer_rings.h"

// `xy` holds the rows of the point file, two values each. Throws Failure
// naming the file when a write fails, or when the points are more than a
// PLY's int indices number.
void writePlaneMesh(OutputFile& file, MeshFormat format, std::span<const double> xy,
                    const hullpeel::LayerRings& rings);
