// The typed errors of the library. Each carries what the front ends build
// their own text from; what() is for callers that print it as it is.
#pragma once

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// A coordinate that is NaN or infinite; `row` counts from 0.
struct NonFinitePoint : std::runtime_error {
    size_t row;
    explicit NonFinitePoint(size_t row);
};

// The qhull engine could not hull a remainder (a flat set, for example).
struct QhullRefusal : std::runtime_error {
    uint32_t layer;
    int code;             // qhull's exit code (1 input, 2 singular, ...)
    std::string message;  // qhull's first line ("QH6154 Qhull precision error: ..."), or empty
    QhullRefusal(uint32_t layer, int code, std::string message);
};

// The qhull engine was given a coordinate beyond `limit` in magnitude:
// qhull's plane arithmetic overflows there (it refuses such sets or, from
// about 1e154 on, crashes), so the run stops before it starts. The exact
// engine takes any finite number. `row` counts from 0.
struct BeyondQhullRange : std::range_error {
    size_t row;
    double limit;
    BeyondQhullRange(size_t row, double limit);
};

// The most points a run takes: indices are 32 bits, and one value is kept
// free as "no layer yet".
inline constexpr uint64_t kMaxPoints = 4294967294;

// More points, or Delaunay neighbours (two per triangulation edge), than
// 32-bit indices can number: `count` of them, more than `limit`.
struct TooManyPoints : std::length_error {
    enum class Counted { points, neighbours };
    Counted counted;
    uint64_t count;
    uint64_t limit;
    TooManyPoints(Counted counted, uint64_t count, uint64_t limit);
};

// A dimension outside 2..8 (both engines take every dimension within).
struct UnsupportedDimension : std::invalid_argument {
    size_t dimension;
    LayerEngine engine;
    UnsupportedDimension(size_t dimension, LayerEngine engine);
};

}  // namespace hullpeel
