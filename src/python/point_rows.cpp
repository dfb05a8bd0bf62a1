#include "python/point_rows.h"

#include <cstddef>
#include <string>
#include <type_traits>

#include "python/error_messages.h"

namespace py = pybind11;
using hullpeel::Point3;

// The zero-copy path reads each row of three doubles as one Point3.
static_assert(std::is_standard_layout_v<Point3> && std::is_trivially_copyable_v<Point3>);
static_assert(sizeof(Point3) == 3 * sizeof(double) && alignof(Point3) == alignof(double));
static_assert(offsetof(Point3, y) == sizeof(double) && offsetof(Point3, z) == 2 * sizeof(double));

namespace {

bool readableInPlace(const py::array& array) {
    const int needed = static_cast<int>(py::array::c_style) | static_cast<int>(py::detail::npy_api::NPY_ARRAY_ALIGNED_);
    return (array.flags() & needed) == needed;
}

}  // namespace

PointRows pointRows(py::handle points, const char* argument) {
    py::module_ numpy = py::module_::import("numpy");
    py::object float64 = numpy.attr("float64");
    py::array array = numpy.attr("asarray")(points, py::arg("dtype") = float64);
    if (array.ndim() == 1 && array.shape(0) == 0)
        return {array, {}};
    if (array.ndim() != 2 || array.shape(1) != 3) {
        std::string shape = py::str(array.attr("shape"));
        throw py::value_error(messages::pointsShape(shape, argument));
    }
    if (!readableInPlace(array))
        array = numpy.attr("array")(array, py::arg("dtype") = float64, py::arg("order") = "C");
    const auto* rows = static_cast<const Point3*>(array.data());
    return {array, {rows, static_cast<size_t>(array.shape(0))}};
}
