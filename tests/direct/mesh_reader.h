// A small reader of the mesh files hullpeel-direct writes, of the tests'
// own: PLY (ASCII or binary little-endian, the elements vertex, face and
// edge with the properties the command declares) and OFF. It checks the
// header word for word against what a reader such as MeshLab expects.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

struct Mesh {
    std::vector<std::array<double, 3>> vertices;
    std::vector<std::array<int32_t, 3>> faces;
    std::vector<std::vector<int32_t>> polygons;  // OFF only: every face, of any count
    std::vector<int32_t> faceLayers;  // PLY only
    std::vector<std::array<int32_t, 2>> edges;
    std::vector<int32_t> edgeLayers;
    std::string format;  // "ascii", "binary_little_endian" or "off"
};

// Throws std::runtime_error saying what is wrong with the bytes.
Mesh readPly(const std::string& bytes);
Mesh readOff(const std::string& bytes);
