// The mesh file of --hulls: the input points and the hull of every layer.
//   PLY (binary little-endian, or ASCII): element vertex, every input row
//     in order as double x y z; element face, each triangle as
//     list uchar int vertex_indices with int layer; element edge, the
//     segment of each collinear layer as int vertex1, vertex2 and layer.
//   OFF (a name ending in .off): the vertices and the triangles only; OFF
//     has no layer, nor edges, so collinear layers are left out.
// Coordinates in text are the shortest decimal that reads back to the
// double.
#pragma once

#include <span>

#include "direct/output_file.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/layer_hulls.h"

enum class MeshFormat { plyBinary, plyAscii, off };

// .off (any case) is OFF; any other name is PLY, ASCII when `ascii`.
MeshFormat meshFormatFor(const std::string& name, bool ascii);

// Throws Failure naming the file when a write fails, or when the points are
// more than a PLY's int indices number.
void writeMesh(OutputFile& file, MeshFormat format, std::span<const hullpeel::Point3> points,
               const hullpeel::LayerHulls& hulls);
