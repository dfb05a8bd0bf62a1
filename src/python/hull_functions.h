// The extension's layer_hulls and peeling_depth: each checks its arguments,
// releases the GIL while the library works (its progress hook takes it back
// to notice Ctrl-C), and raises the library's failures as convex_layers
// does.
#pragma once

#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

// (layers, triangles, triangle_layers, segments, segment_layers), the
// package's LayerHulls without its names.
pybind11::tuple layerHullsOf(pybind11::handle points, pybind11::handle engine, pybind11::handle threads,
                             pybind11::handle values);

// int32 depths, or float64 ones over the data points ("n") or the layers
// ("layers").
pybind11::array peelingDepthOf(pybind11::handle queries, pybind11::handle data, pybind11::handle normalize,
                               pybind11::handle engine, pybind11::handle threads, pybind11::handle values,
                               pybind11::handle convention);
