// The text of every error the module raises, in one place: the README's
// table of errors quotes these, and the tests compare them word for word.
#pragma once

#include <pybind11/pybind11.h>

#include <cstddef>
#include <string>

#include "hullpeel/convex_layers.h"

namespace messages {

// An array argument of a 3-d function (layer_hulls' points, peeling_depth's
// queries and data) by its name, with its shape as Python prints it,
// "(5, 2)".
std::string pointsShape(const std::string& shape, const char* argument, const char* function);
// layer_hulls' points, of 2 or 3 dimensions.
std::string hullPointsShape(const std::string& shape);
// peeling_depth's queries and data of different dimensions.
std::string depthDimensions(size_t queryDimension, size_t dataDimension);
// A points argument of complex numbers; dtype as numpy names it.
std::string complexPoints(const char* argument, const std::string& dtype);
// convex_layers' points, of 2 to 8 dimensions.
std::string pointsOfAnyDimensionShape(const std::string& shape, const char* argument);
// The first row, counted from 0, with a NaN or infinite coordinate, named
// "row 7" for the points, "data row 7" or "query row 7" for peeling_depth.
std::string nonFiniteRow(size_t row, const char* rows = "row");
std::string beyondQhullRange(const hullpeel::BeyondQhullRange& beyond, const char* rows = "row");

// The keyword arguments; each names the value it was given.
std::string engineValue(pybind11::handle engine);
std::string threadsValue(pybind11::handle threads);
std::string progressValue(pybind11::handle progress);
std::string normalizeValue(pybind11::handle normalize);
std::string conventionValue(pybind11::handle convention);
std::string valuesValue(pybind11::handle values);

// The message of hullpeel.QhullError, the command's failure line without
// its "hullpeel-direct: ".
std::string qhullRefusal(const hullpeel::QhullRefusal& refusal);

// Failures of the library a call cannot recover from.
std::string outOfMemory(size_t points);
std::string tooManyPoints(size_t points, const hullpeel::TooManyPoints& tooMany);
std::string libraryFailure(const char* what);

// The tests' hook _fail_as, given a name it does not know.
std::string noSuchFailure(const std::string& kind);

}  // namespace messages
