// The mesh file of --hulls: the input points and the hull of every layer.
//   PLY (binary little-endian, or ASCII): element vertex, every input row
//     in order as double x y z; element face, each triangle as
//     list uchar int vertex_indices with int layer; element edge, the
//     segment of each collinear layer as int vertex1, vertex2 and layer.
//   OFF (a name ending in .off): the vertices and the triangles only; OFF
//     has no layer, nor edges, so collinear layers are left out.
//   GeoJSON (a name ending in .geojson) holds 2-d layers only
//     (plane_mesh_output.h); 3-d points are refused before any work.
// Coordinates in text are the shortest decimal that reads back to the
// double.
#pragma once

#include <span>

#include "direct/output_file.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/layer_hulls.h"

enum class MeshFormat { plyBinary, plyAscii, off, geoJson };

// .off (any case) is OFF, .geojson GeoJSON; any other name is PLY, ASCII
// when `ascii`.
MeshFormat meshFormatFor(const std::string& name, bool ascii);

// Throws Failure naming the file when a write fails, or when the points are
// more than a PLY's int indices number.
void writeMesh(OutputFile& file, MeshFormat format, std::span<const hullpeel::Point3> points,
               const hullpeel::LayerHulls& hulls);
