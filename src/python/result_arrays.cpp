/*
 * Hands result vectors to NumPy without copying their elements: viewOf moves the vector to the
 * heap, and a capsule serving as the array's base deletes it once nothing refers to it any more.
 */
#include "python/result_arrays.h"

#include <memory>

namespace py = pybind11;

namespace {

template <class Element, size_t width>
py::array_t<int32_t> viewOf(std::vector<Element>&& values, std::vector<py::ssize_t> shape) {
    // Rules out padding, which the strides below would not account for.
    static_assert(sizeof(Element) == width * sizeof(uint32_t));
    auto owned = std::make_unique<std::vector<Element>>(std::move(values));
    const auto* data = reinterpret_cast<const int32_t*>(owned->data());
    py::capsule base(owned.get(), [](void* p) { delete static_cast<std::vector<Element>*>(p); });
    // Released only once the capsule exists; if creating it throws, the unique_ptr still frees the
    // vector.
    owned.release();
    // In bytes: triangles step 12 from row to row and 4 within one.
    std::vector<py::ssize_t> strides = {static_cast<py::ssize_t>(width * sizeof(int32_t))};
    if (shape.size() == 2)
        strides.push_back(sizeof(int32_t));
    return py::array_t<int32_t>(shape, strides, data, base);
}

}  // namespace

py::array_t<int32_t> int32Array(std::vector<uint32_t>&& values) {
    auto size = static_cast<py::ssize_t>(values.size());
    return viewOf<uint32_t, 1>(std::move(values), {size});
}

py::array_t<int32_t> int32Rows(std::vector<std::array<uint32_t, 3>>&& rows) {
    auto size = static_cast<py::ssize_t>(rows.size());
    return viewOf<std::array<uint32_t, 3>, 3>(std::move(rows), {size, 3});
}

py::array_t<int32_t> int32Rows(std::vector<std::array<uint32_t, 2>>&& rows) {
    auto size = static_cast<py::ssize_t>(rows.size());
    return viewOf<std::array<uint32_t, 2>, 2>(std::move(rows), {size, 2});
}
