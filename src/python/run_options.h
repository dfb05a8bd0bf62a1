// The keyword arguments of convex_layers, checked before any work starts.
#pragma once

#include <pybind11/pybind11.h>

#include "hullpeel/convex_layers.h"

// What progress= asks for: nothing, the progress line, or calls of a
// Python callable (layer, points_left).
struct ProgressRequest {
    bool printLine = false;
    pybind11::object callable;  // null when there is none
};

// Each raises ValueError naming the value it was given.
hullpeel::LayerEngine engineNamed(pybind11::handle engine);
unsigned threadCount(pybind11::handle threads);
ProgressRequest progressRequest(pybind11::handle progress);
