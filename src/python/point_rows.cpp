/*
 * Turns a Python argument into spans of doubles laid out row after row. Each entry point converts
 * through asFloat64, takes an empty one-dimensional array as no points, applies its own rule for
 * the shape and passes the array to rowsOf. That check has to come first, since rowsOf takes two
 * dimensions for granted. The result holds a reference to the array its spans point into, so they
 * must not outlive it. Python objects are used throughout, so the GIL must be held.
 */
#include "python/point_rows.h"

#include <cstddef>
#include <string>
#include <type_traits>

#include "hullpeel/any_dimension.h"
#include "hullpeel/peeling_depth.h"
#include "python/error_messages.h"

namespace py = pybind11;
using hullpeel::Point3;

// The zero-copy path reads each row of three doubles as one Point3.
static_assert(std::is_standard_layout_v<Point3> && std::is_trivially_copyable_v<Point3>);
static_assert(sizeof(Point3) == 3 * sizeof(double) && alignof(Point3) == alignof(double));
static_assert(offsetof(Point3, y) == sizeof(double) && offsetof(Point3, z) == 2 * sizeof(double));

namespace {

// Both flags must be set, hence the comparison with the whole mask. A transposed array usually
// fails on order, a view starting at an odd byte on alignment.
bool readableInPlace(const py::array& array) {
    const int needed = static_cast<int>(py::array::c_style) | static_cast<int>(py::detail::npy_api::NPY_ARRAY_ALIGNED_);
    return (array.flags() & needed) == needed;
}

// Complex numbers are refused: their conversion to float64 would drop
// every imaginary part with a mere warning.
py::array asFloat64(py::handle points, const char* argument) {
    py::module_ numpy = py::module_::import("numpy");
    // Converted without a dtype first, so that a complex kind is still visible; the second asarray
    // returns the same array when it is float64 already.
    py::array given = numpy.attr("asarray")(points);
    if (given.dtype().kind() == 'c')
        throw py::value_error(messages::complexPoints(argument, py::str(given.dtype())));
    return numpy.attr("asarray")(given, py::arg("dtype") = numpy.attr("float64"));
}

std::string shapeOf(const py::array& array) { return py::str(array.attr("shape")); }

// The rows of a (n, d) float64 array, converted to C order when they are
// not readable in place.
PointRows rowsOf(py::array array) {
    if (!readableInPlace(array)) {
        py::module_ numpy = py::module_::import("numpy");
        array = numpy.attr("array")(array, py::arg("dtype") = numpy.attr("float64"), py::arg("order") = "C");
    }
    // Read only after the possible replacement above, so shape and pointer belong to the array
    // that is kept. Shape (5, 3) gives 15 coordinates and 5 rows; shape (5, 2) gives 10
    // coordinates and leaves rows empty.
    auto rows = static_cast<size_t>(array.shape(0)), dimension = static_cast<size_t>(array.shape(1));
    const auto* data = static_cast<const double*>(array.data());
    PointRows result{array, dimension, {data, rows * dimension}, {}};
    if (dimension == 3)
        result.rows = {reinterpret_cast<const Point3*>(data), rows};
    return result;
}

}  // namespace

PointRows pointRows(py::handle points, const char* argument, const char* function) {
    py::array array = asFloat64(points, argument);
    // An empty list arrives with shape (0,), which has no column count, so 3 is filled in. Shape
    // (0, 3) takes the ordinary path.
    if (array.ndim() == 1 && array.shape(0) == 0)
        return {array, 3, {}, {}};
    if (array.ndim() != 2 || array.shape(1) != 3)
        throw py::value_error(messages::pointsShape(shapeOf(array), argument, function));
    return rowsOf(array);
}

PointRows depthRows(py::handle points, const char* argument) {
    py::array array = asFloat64(points, argument);
    if (array.ndim() == 1 && array.shape(0) == 0)
        return {array, 3, {}, {}};
    if (array.ndim() != 2 || !hullpeel::depthTakes(static_cast<size_t>(array.shape(1))))
        throw py::value_error(messages::pointsOfAnyDimensionShape(shapeOf(array), argument));
    return rowsOf(array);
}

PointRows hullRows(py::handle points) {
    py::array array = asFloat64(points, "points");
    if (array.ndim() == 1 && array.shape(0) == 0)
        return {array, 3, {}, {}};
    // The test of ndim comes first so that shape(1) is read only when there is a second axis.
    if (array.ndim() != 2 || (array.shape(1) != 2 && array.shape(1) != 3))
        throw py::value_error(messages::hullPointsShape(shapeOf(array)));
    return rowsOf(array);
}

PointRows pointRowsOfAnyDimension(py::handle points) {
    py::array array = asFloat64(points, "points");
    if (array.ndim() == 1 && array.shape(0) == 0)
        return {array, 3, {}, {}};
    if (array.ndim() != 2 || array.shape(1) < static_cast<py::ssize_t>(hullpeel::kMinDimension) ||
        array.shape(1) > static_cast<py::ssize_t>(hullpeel::kMaxDimension))
        throw py::value_error(messages::pointsOfAnyDimensionShape(shapeOf(array), "points"));
    return rowsOf(array);
}
