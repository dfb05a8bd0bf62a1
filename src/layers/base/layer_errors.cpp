// The library's errors, below every part that throws them.
#include "hullpeel/layer_errors.h"

#include <string>

namespace hullpeel {

NonFinitePoint::NonFinitePoint(size_t row)
    : std::runtime_error("point " + std::to_string(row) + " has a coordinate that is not a finite number"),
      row(row) {}

BeyondQhullRange::BeyondQhullRange(size_t row, double limit)
    : std::range_error("point " + std::to_string(row) + " has a coordinate beyond what the qhull engine takes"),
      row(row), limit(limit) {}

QhullRefusal::QhullRefusal(uint32_t layer, int code, std::string message)
    : std::runtime_error("qhull refused layer " + std::to_string(layer)), layer(layer), code(code),
      message(std::move(message)) {}

namespace {

std::string tooManyText(TooManyPoints::Counted counted, uint64_t limit) {
    if (counted == TooManyPoints::Counted::neighbours)
        return "convexLayers: more than 2^32 Delaunay neighbours";
    return "convexLayers: more than " + std::to_string(limit) + " points";
}

std::string unsupportedText(size_t dimension) {
    if (dimension < kMinDimension || dimension > kMaxDimension)
        return "points of dimension " + std::to_string(dimension) + ": the dimension must be 2 to 8";
    return "points of dimension " + std::to_string(dimension) +
           ": the exact engine takes 2 or 3 dimensions, the qhull engine 2 to 8";
}

}  // namespace

UnsupportedDimension::UnsupportedDimension(size_t dimension, LayerEngine engine)
    : std::invalid_argument(unsupportedText(dimension)), dimension(dimension), engine(engine) {}

TooManyPoints::TooManyPoints(Counted counted_, uint64_t count_, uint64_t limit_)
    : std::length_error(tooManyText(counted_, limit_)), counted(counted_), count(count_), limit(limit_) {}

}  // namespace hullpeel
