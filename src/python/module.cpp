// The Python module hullpeel: convex_layers over a NumPy array, with the
// GIL released while the library peels.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "layers/convex_layers.h"
#include "python/point_rows.h"
#include "python/progress_hook.h"
#include "python/run_options.h"

namespace py = pybind11;

namespace {

const char* const moduleDoc = R"(Convex layers (onion-peeling depth) of 3-d point sets, in process.

convex_layers(points) gives every row of an (n, 3) array its layer.
QhullError is raised when the qhull engine refuses a remainder.)";

const char* const convexLayersDoc = R"(The convex layer of every point: its depth in an onion peeling of the set.

Layer k is the set of extreme points (vertices of the convex hull) of the
points left after layers 0..k-1 are removed, until no point is left.
Points with equal coordinates (by value: 1 and 1.0 are one point) share
one layer. Points inside a face or on an edge of a hull are not extreme;
they stay for a later layer. A set of fewer than 4 points is layer 0 (all
of them are extreme); three collinear leftovers give their middle point
the next layer.

points: anything numpy.asarray(points, dtype=numpy.float64) turns into
    shape (n, 3). A C-contiguous float64 array is read in place; any other
    input (lists, int or float32 arrays, strided views) is converted once.
    An empty array, of shape (0, 3) or (0,), has no points.
engine: "exact" (exact predicates; never refuses a remainder) or "qhull"
    (the qhull library, with the results of the qhull program; refuses
    flat remainders).
threads: the number of threads, None for every hardware thread.
progress: True draws the line "layer 212, 384,201 of 1,000,000 points
    left, 12.3 s" on standard error, at most ten times a second, and erases
    it at the end; a callable is called as progress(layer, points_left) on
    the calling thread; an exception it raises ends the run and propagates.

Returns a numpy.ndarray of int32, shape (n,): one layer per row, in row
order. Ctrl-C during the run raises KeyboardInterrupt.

Raises ValueError for a shape other than (n, 3), a NaN or infinite
coordinate (naming the first such row, counted from 0), an unknown engine,
a threads value that is not a positive integer or a progress value that
is neither a bool nor a callable; QhullError (a RuntimeError) when the
qhull engine refuses a remainder.

A cube around one point:

>>> import hullpeel
>>> cube = [[x, y, z] for x in (0, 2) for y in (0, 2) for z in (0, 2)]
>>> hullpeel.convex_layers(cube + [[1, 1, 1]])
array([0, 0, 0, 0, 0, 0, 0, 0, 1], dtype=int32)
)";

const char* const qhullErrorDoc =
    "The qhull engine refused the points left for a layer (a flat remainder, for example).\n"
    "Its attributes: layer, the layer being peeled; code, qhull's error code.";

[[noreturn]] void raiseQhullError(const py::object& type, const hullpeel::QhullRefusal& refusal) {
    std::string text = "qhull refused layer " + std::to_string(refusal.layer) + " (exit code " +
                       std::to_string(refusal.code) + ")" + (refusal.message.empty() ? "" : ": " + refusal.message);
    py::object error = type(text);
    error.attr("layer") = refusal.layer;
    error.attr("code") = refusal.code;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

// The layers stay in the vector the library returned; the array only views
// them (uint32 read as int32: a layer number is far below 2^31).
py::array_t<int32_t> layerArray(std::vector<uint32_t>&& layers) {
    auto owned = std::make_unique<std::vector<uint32_t>>(std::move(layers));
    const auto* data = reinterpret_cast<const int32_t*>(owned->data());
    size_t size = owned->size();
    py::capsule base(owned.get(), [](void* p) { delete static_cast<std::vector<uint32_t>*>(p); });
    owned.release();
    return py::array_t<int32_t>({size}, {sizeof(int32_t)}, data, base);
}

py::array_t<int32_t> convexLayersOf(const py::object& qhullError, py::handle points, py::handle engine,
                                    py::handle threads, py::handle progress) {
    hullpeel::LayerOptions options;
    options.engine = engineNamed(engine);
    options.threads = threadCount(threads);
    ProgressHook hook{progressRequest(progress)};
    PointRows input = pointRows(points);
    hook.points = input.rows.size();
    // Installed whatever progress asks for: it is where Ctrl-C is noticed.
    options.progress = [&hook](const hullpeel::Progress& now) { reportProgress(hook, now.layer, now.pointsLeft); };

    std::vector<uint32_t> layers;
    try {
        py::gil_scoped_release released;
        layers = hullpeel::convexLayers(input.rows, options);
    } catch (const hullpeel::NonFinitePoint& e) {
        eraseProgressLine(hook);
        throw py::value_error("row " + std::to_string(e.row) + ": coordinate is not a finite number");
    } catch (const hullpeel::QhullRefusal& e) {
        eraseProgressLine(hook);
        raiseQhullError(qhullError, e);
    } catch (...) {
        eraseProgressLine(hook);
        throw;
    }
    eraseProgressLine(hook);
    return layerArray(std::move(layers));
}

}  // namespace

PYBIND11_MODULE(hullpeel, m) {
    m.doc() = moduleDoc;
    m.attr("__version__") = HULLPEEL_VERSION;

    auto qhullError = py::reinterpret_steal<py::object>(PyErr_NewExceptionWithDoc(
        "hullpeel.QhullError", qhullErrorDoc, PyExc_RuntimeError, nullptr));
    if (!qhullError)
        throw py::error_already_set();
    m.attr("QhullError") = qhullError;

    m.def(
        "convex_layers",
        [qhullError](py::object points, py::object engine, py::object threads, py::object progress) {
            return convexLayersOf(qhullError, points, engine, threads, progress);
        },
        py::arg("points"), py::kw_only(), py::arg("engine") = "exact", py::arg("threads") = py::none(),
        py::arg("progress") = false, convexLayersDoc);

    // For the tests: the address of the buffer convex_layers would peel, to
    // tell a zero-copy read from a conversion.
    m.def(
        "_rows_address", [](py::object points) { return reinterpret_cast<uintptr_t>(pointRows(points).rows.data()); },
        py::arg("points"));
}
