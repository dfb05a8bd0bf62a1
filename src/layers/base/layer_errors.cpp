// The library's errors, below every part that throws them.
#include "hullpeel/layer_errors.h"

#include <string>

namespace hullpeel {

NonFinitePoint::NonFinitePoint(size_t at)
    : std::runtime_error("point " + std::to_string(at) + " has a coordinate that is not a finite number"), row(at) {}

// The text names the point alone; the bound it broke is found in `limit`.
BeyondQhullRange::BeyondQhullRange(size_t at, double most)
    : std::range_error("point " + std::to_string(at) + " has a coordinate beyond what the qhull engine takes"),
      row(at), limit(most) {}

// what() gives only the layer. The exit code and the line passed in are kept as fields for callers
// that want the details.
QhullRefusal::QhullRefusal(uint32_t refused, int exitCode, std::string firstLine)
    : std::runtime_error("qhull refused layer " + std::to_string(refused)), layer(refused), code(exitCode),
      message(std::move(firstLine)) {}

namespace {

// `limit` shows up only in the text for points; the neighbours' text has its bound written in.
std::string tooManyText(TooManyPoints::Counted counted, uint64_t limit) {
    if (counted == TooManyPoints::Counted::neighbours)
        return "convexLayers: more than 2^32 Delaunay neighbours";
    return "convexLayers: more than " + std::to_string(limit) + " points";
}

std::string unsupportedText(size_t dimension) {
    return "points of dimension " + std::to_string(dimension) + ": the dimension must be 2 to 8";
}

}  // namespace

// The text depends on the dimension alone, so the engine can be learnt only from the field.
UnsupportedDimension::UnsupportedDimension(size_t asked, LayerEngine chosen)
    : std::invalid_argument(unsupportedText(asked)), dimension(asked), engine(chosen) {}

// The actual number stays out of the text and is kept in `count`.
TooManyPoints::TooManyPoints(Counted what, uint64_t number, uint64_t most)
    : std::length_error(tooManyText(what, most)), counted(what), count(number), limit(most) {}

}  // namespace hullpeel
