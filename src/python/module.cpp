// The extension hullpeel._hullpeel under the package hullpeel: convex_layers
// (2 to 8 dimensions), layer_hulls (2 and 3) and peeling_depth over NumPy arrays, with the GIL released
// while the library works. The package's __init__.py holds the public
// functions, their documentation, LayerHulls and QhullError, so that they
// pickle by reference; this module holds the work.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/peeling_depth.h"
#include "hullpeel/run_settings.h"
#include "hullpeel/thread_pool.h"
#include "python/decimal_rows.h"
#include "python/error_messages.h"
#include "python/hull_functions.h"
#include "python/library_errors.h"
#include "python/point_rows.h"
#include "python/progress_hook.h"
#include "python/result_arrays.h"
#include "python/run_options.h"

namespace py = pybind11;

namespace {

py::array_t<int32_t> convexLayersOf(py::handle points, py::handle engine, py::handle threads, py::handle progress,
                                    py::handle values) {
    hullpeel::touchThreadLocals();
    hullpeel::LayerOptions options;
    options.engine = engineNamed(engine);
    hullpeel::ValuesMeant meant = valuesNamed(values);
    options.threads = threadCount(threads);
    ProgressHook hook{progressRequest(progress)};
    PointRows input = pointRowsOfAnyDimension(points);
    hook.points = input.size();
    // Installed whatever progress asks for: it is where Ctrl-C is noticed.
    options.progress = [&hook](const hullpeel::Progress& now) { reportProgress(hook, now); };

    std::vector<uint32_t> layers;
    try {
        py::gil_scoped_release released;
        PeeledRows peeled = peeledRows(input, meant, options.engine);
        layers = hullpeel::convexLayers(hullpeel::PointRows{peeled.coordinates, input.dimension}, options);
    } catch (...) {
        eraseProgressLine(hook);
        raiseAsPython(input.size());
    }
    eraseProgressLine(hook);
    return int32Array(std::move(layers));
}

// For the tests: each failure of the library, thrown and raised the way
// convex_layers raises it.
void failAs(const std::string& kind) {
    try {
        if (kind == "bad_alloc")
            throw std::bad_alloc();
        if (kind == "too_many_points")
            throw hullpeel::TooManyPoints(hullpeel::TooManyPoints::Counted::points, 5000000000, hullpeel::kMaxPoints);
        if (kind == "logic_error")
            throw std::logic_error("convexLayers: a layer without points");
        if (kind == "not_a_std_exception")
            throw 7;
        if (kind == "non_finite")
            throw hullpeel::NonFinitePoint(12);
        if (kind == "non_finite_query")
            throw hullpeel::NonFiniteQuery(4);
        if (kind == "unsupported_dimension")
            throw hullpeel::UnsupportedDimension(9, hullpeel::LayerEngine::exact);
        if (kind == "qhull_refusal")
            throw hullpeel::QhullRefusal(3, 2, "QH6154 Qhull precision error: initial simplex is flat");
    } catch (...) {
        raiseAsPython(5000000000);
    }
    throw py::value_error(messages::noSuchFailure(kind));
}

}  // namespace

PYBIND11_MODULE(_hullpeel, m) {
    m.doc() = "The compiled part of the package hullpeel; use the package's functions.";
    m.attr("__version__") = HULLPEEL_VERSION;
    hullpeel::startThreadPool();

    m.def("convex_layers", &convexLayersOf, py::arg("points"), py::arg("engine"), py::arg("threads"),
          py::arg("progress"), py::arg("values"), "hullpeel.convex_layers with every argument given.");
    m.def("layer_hulls", &layerHullsOf, py::arg("points"), py::arg("engine"), py::arg("threads"), py::arg("values"),
          "hullpeel.layer_hulls with every argument given, its result a plain tuple.");
    m.def("peeling_depth", &peelingDepthOf, py::arg("queries"), py::arg("data"), py::arg("normalize"),
          py::arg("engine"), py::arg("threads"), py::arg("values"), py::arg("convention"),
          "hullpeel.peeling_depth with every argument given.");

    // For the tests: the address of the buffer convex_layers would peel, to
    // tell a zero-copy read from a conversion.
    m.def(
        "_rows_address",
        [](py::handle points) { return reinterpret_cast<uintptr_t>(pointRowsOfAnyDimension(points).coordinates.data()); },
        py::arg("points"));
    m.def("_fail_as", &failAs, py::arg("kind"));
}
