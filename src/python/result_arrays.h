// The library's result vectors as NumPy arrays that view them: the vector
// is moved into the array's base object and freed with it, never copied.
// uint32 is read as int32: a layer, a depth or a row is far below 2^31.
#pragma once

#include <pybind11/numpy.h>

#include <array>
#include <cstdint>
#include <vector>

// Shape (n,).
pybind11::array_t<int32_t> int32Array(std::vector<uint32_t>&& values);

// Shape (n, 3) and (n, 2): the rows of triangles and segments.
pybind11::array_t<int32_t> int32Rows(std::vector<std::array<uint32_t, 3>>&& rows);
pybind11::array_t<int32_t> int32Rows(std::vector<std::array<uint32_t, 2>>&& rows);
