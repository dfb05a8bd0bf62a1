/*
 * Carries two Python calls through to the library: the layer hulls of a point set, and the peeling
 * depth of queries in data. Both read their options and arrays while holding the GIL, release it
 * for the grid step and the peeling, and take it back before building result arrays. A library
 * exception is caught after the GIL is held again and handed to `raiseAsPython` with the number of
 * points. The progress hook lives on the stack of the call and is shared with the options by
 * reference.
 */
#include "python/hull_functions.h"

#include <pybind11/numpy.h>

#include <cstdint>
#include <string>
#include <vector>

#include "hullpeel/layer_hulls.h"
#include "hullpeel/peeling_depth.h"
#include "hullpeel/thread_pool.h"
#include "python/decimal_rows.h"
#include "python/error_messages.h"
#include "python/library_errors.h"
#include "python/point_rows.h"
#include "python/progress_hook.h"
#include "python/result_arrays.h"
#include "python/run_options.h"

namespace py = pybind11;

namespace {

enum class Normalize { none, points, layers };

// Names match exactly, so "N" or "Layers" fails like a value of another type.
Normalize normalizeNamed(py::handle normalize) {
    if (normalize.is_none())
        return Normalize::none;
    if (py::isinstance<py::str>(normalize)) {
        std::string name = normalize.cast<std::string>();
        if (name == "n")
            return Normalize::points;
        if (name == "layers")
            return Normalize::layers;
    }
    throw py::value_error(messages::normalizeValue(normalize));
}

// The hook prints nothing and calls nothing: it is where Ctrl-C is noticed.
hullpeel::LayerOptions optionsFor(py::handle engine, py::handle threads, ProgressHook& hook) {
    // The callback keeps a reference to `hook`, so the hook must outlive the options; both callers
    // declare it first.
    hullpeel::LayerOptions options;
    options.engine = engineNamed(engine);
    options.threads = threadCount(threads);
    options.progress = [&hook](const hullpeel::Progress& now) { reportProgress(hook, now); };
    return options;
}

// A depth over the number of data points or of layers, as hullpeel-direct
// prints it; over no data at all, 0.
py::array_t<double> shares(const std::vector<uint32_t>& depths, size_t divisor) {
    // A depth of 3 over 12 data points gives 0.25. The zero test keeps 0/0 from putting NaN in the
    // result.
    py::array_t<double> result(static_cast<py::ssize_t>(depths.size()));
    double* out = result.mutable_data();
    for (size_t i = 0; i < depths.size(); ++i)
        out[i] = divisor == 0 ? 0.0 : static_cast<double>(depths[i]) / static_cast<double>(divisor);
    return result;
}

}  // namespace

py::tuple layerHullsOf(py::handle points, py::handle engine, py::handle threads, py::handle values) {
    hullpeel::touchThreadLocals();
    ProgressHook hook;
    hullpeel::LayerOptions options = optionsFor(engine, threads, hook);
    // Read here because it inspects a Python object, which needs the GIL.
    hullpeel::ValuesMeant meant = valuesNamed(values);
    PointRows input = pointRows(points, "points", "layer_hulls");
    // Set after the options were made, yet the callback sees it, since it holds the hook by
    // reference.
    hook.points = input.rows.size();
    // Declared outside the try block so that the arrays can be made from it once the GIL is back.
    hullpeel::LayerHulls hulls;
    try {
        // Unwinding destroys this guard before the catch block runs, so the Python error is raised
        // with the GIL held.
        py::gil_scoped_release released;
        // The triangles name rows: the caller's array holds their coordinates.
        PeeledRows peeled = peeledRows(input, meant, options.engine);
        hulls = hullpeel::layerHulls(peeled.rows, options);
    } catch (...) {
        raiseAsPython(input.rows.size());
    }
    // The vectors are moved out because `hulls` is not used again.
    return py::make_tuple(int32Array(std::move(hulls.layers)), int32Rows(std::move(hulls.triangles)),
                          int32Array(std::move(hulls.triangleLayers)), int32Rows(std::move(hulls.segments)),
                          int32Array(std::move(hulls.segmentLayers)));
}

py::array peelingDepthOf(py::handle queries, py::handle data, py::handle normalize, py::handle engine,
                         py::handle threads, py::handle values) {
    hullpeel::touchThreadLocals();
    // The options are checked before the arrays, so a bad option is reported even when the arrays
    // are bad too.
    Normalize by = normalizeNamed(normalize);
    ProgressHook hook;
    hullpeel::LayerOptions options = optionsFor(engine, threads, hook);
    hullpeel::ValuesMeant meant = valuesNamed(values);
    hullpeel::RunTimes times;
    // `times` must outlive the peeling; its layer count is the divisor for "layers" below.
    options.times = &times;
    PointRows queryRows = depthRows(queries, "queries");
    PointRows dataRows = depthRows(data, "data");
    // A side without rows is exempt: its dimension says nothing about the points, and the shared
    // grid takes the other side's.
    if (queryRows.size() > 0 && dataRows.size() > 0 && queryRows.dimension != dataRows.dimension)
        throw py::value_error(messages::depthDimensions(queryRows.dimension, dataRows.dimension));
    hook.points = dataRows.rows.size();
    std::vector<uint32_t> depths;
    try {
        py::gil_scoped_release released;
        // These may view `dataRows` and `queryRows`, which outlive them; the depths are computed
        // before they go.
        PeeledRows peeledData, peeledQueries;
        peeledOnSharedGrid(dataRows, queryRows, meant, options.engine, peeledData, peeledQueries);
        depths = hullpeel::peelingDepth({peeledData.coordinates, dataRows.dimension},
                                        {peeledQueries.coordinates, queryRows.dimension}, options);
    } catch (...) {
        raiseAsPython(dataRows.rows.size(), "data row");
    }
    // Plain depths come back as integers, shares as doubles. With "layers", depth 2 of 5 layers
    // gives 0.4; with "n" the divisor is the number of data rows.
    if (by == Normalize::none)
        return int32Array(std::move(depths));
    return shares(depths, by == Normalize::layers ? times.layers : dataRows.rows.size());
}
