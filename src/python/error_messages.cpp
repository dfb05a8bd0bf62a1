/*
 * Composes error texts as strings and leaves raising them to the callers. Functions reporting a
 * bad argument value pass it through `shown`, which may call back into Python, so they need the
 * GIL; the others work on C++ values alone. Callers supply the words that vary, such as an
 * argument's name or "data row", which lets one function serve several calls.
 */
#include "python/error_messages.h"

#include <cstdio>

namespace py = pybind11;

namespace messages {

namespace {

// A text in double quotes, as the README shows it; anything else as repr().
std::string shown(py::handle value) {
    // The quotes tell the string "3" from the number 3. The string's contents go in unescaped,
    // unlike repr's.
    if (py::isinstance<py::str>(value))
        return "\"" + value.cast<std::string>() + "\"";
    // Runs the object's own repr; if that raises, its exception replaces the message being built.
    return py::repr(value);
}

}  // namespace

// With "(5, 2)", "data" and "peeling_depth" this gives "data must have shape (n, 3), got (5, 2):
// peeling_depth takes 3-d points only".
std::string pointsShape(const std::string& shape, const char* argument, const char* function) {
    return std::string(argument) + " must have shape (n, 3), got " + shape + ": " + function +
           " takes 3-d points only";
}

std::string hullPointsShape(const std::string& shape) {
    return "points must have shape (n, 2) or (n, 3), got " + shape + ": layer_hulls takes 2-d and 3-d points only";
}

std::string depthDimensions(size_t queryDimension, size_t dataDimension) {
    return "queries have " + std::to_string(queryDimension) + " columns and data " + std::to_string(dataDimension) +
           ": peeling_depth needs points of one dimension";
}

std::string complexPoints(const char* argument, const std::string& dtype) {
    return std::string(argument) + " must hold real numbers, got " + dtype;
}

std::string pointsOfAnyDimensionShape(const std::string& shape, const char* argument) {
    return std::string(argument) + " must have shape (n, d) with d from 2 to 8, got " + shape;
}

// `rows` is the label put before the number: "data row" and 7 start the text with "data row 7:".
std::string nonFiniteRow(size_t row, const char* rows) {
    return std::string(rows) + " " + std::to_string(row) + ": coordinate is not a finite number";
}

std::string beyondQhullRange(const hullpeel::BeyondQhullRange& beyond, const char* rows) {
    // "%g" keeps at most six significant digits, so even the longest double, such as
    // -1.79769e+308, fits with its terminator. A limit of 1e150 is shown as "1e+150".
    char bound[32];
    std::snprintf(bound, sizeof bound, "%g", beyond.limit);
    return std::string(rows) + " " + std::to_string(beyond.row) + ": a coordinate beyond " + bound +
           " in magnitude overflows engine=\"qhull\" (the exact engine takes it)";
}

// Given the string fast the text ends in got "fast"; given None it ends in got None.
std::string engineValue(py::handle engine) {
    return "engine must be \"exact\" or \"qhull\", got " + shown(engine);
}

std::string valuesValue(py::handle values) {
    return "values must be \"decimal\" or \"binary\", got " + shown(values);
}

std::string threadsValue(py::handle threads) {
    return "threads must be None or a positive integer, got " + shown(threads);
}

std::string progressValue(py::handle progress) {
    return "progress must be True, False or a callable (layer, points_left), got " + shown(progress);
}

std::string normalizeValue(py::handle normalize) {
    return "normalize must be None, \"n\" or \"layers\", got " + shown(normalize);
}

std::string conventionValue(py::handle convention) {
    return "convention must be \"hullpeel\" or \"ddalpha\", got " + shown(convention);
}

// An empty message drops the colon too: layer 3 with code 1 gives "qhull refused layer 3 (exit
// code 1)".
std::string qhullRefusal(const hullpeel::QhullRefusal& refusal) {
    return "qhull refused layer " + std::to_string(refusal.layer) + " (exit code " + std::to_string(refusal.code) +
           ")" + (refusal.message.empty() ? "" : ": " + refusal.message);
}

std::string outOfMemory(size_t points) {
    return "not enough memory to peel " + std::to_string(points) + " points";
}

std::string tooManyPoints(size_t points, const hullpeel::TooManyPoints& tooMany) {
    // Two different counts can run out. For neighbours the bound is fixed text and `tooMany.limit`
    // is not used; for points the limit is printed, so 100 gives "more than 100 points".
    std::string limit = tooMany.counted == hullpeel::TooManyPoints::Counted::neighbours
                            ? "more than 2^32 Delaunay neighbours"
                            : "more than " + std::to_string(tooMany.limit) + " points";
    return std::to_string(points) + " points are more than the library's 32-bit indices can number (convexLayers: " +
           limit + ")";
}

// `what` must not be null, because it is appended as a C string.
std::string libraryFailure(const char* what) {
    return std::string("the library failed: ") + what;
}

std::string noSuchFailure(const std::string& kind) {
    return "no such failure: " + kind;
}

}  // namespace messages
