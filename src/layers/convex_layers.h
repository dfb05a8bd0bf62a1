// Convex layers of a 3-d point set, in process: layer k is the set of
// extreme points (vertices of the convex hull) of the points left once
// layers 0..k-1 are removed. Points with equal coordinates share a layer.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <span>
#include <stdexcept>
#include <string>
#include <vector>

struct Point3 {
    double x;
    double y;
    double z;
};

enum class LayerEngine {
    exact,  // exact predicates; never refuses a remainder
    qhull,  // the qhull library, as the qhull program's "o" output
};

struct LayerOptions {
    LayerEngine engine = LayerEngine::exact;
    unsigned threads = 0;  // 0: every hardware thread
    // Called on the calling thread only, between layers and within long
    // phases, at least every few tenths of a second of work. An exception
    // thrown from it stops the peeling and is rethrown unchanged.
    std::function<void(uint32_t layer, size_t pointsLeft)> progress;
};

// A coordinate that is NaN or infinite; `row` counts from 0.
struct NonFinitePoint : std::runtime_error {
    size_t row;
    NonFinitePoint(size_t row, const std::string& what) : std::runtime_error(what), row(row) {}
};

// The qhull engine could not hull a remainder (a flat set, for example).
struct QhullRefusal : std::runtime_error {
    uint32_t layer;
    int code;  // qhull's exit code (1 input, 2 singular, ...)
    QhullRefusal(uint32_t layer, int code, const std::string& what)
        : std::runtime_error(what), layer(layer), code(code) {}
};

// One layer number per point, in the order of `points`.
std::vector<uint32_t> convexLayers(std::span<const Point3> points, LayerOptions options = {});
