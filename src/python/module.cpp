// The extension hullpeel._hullpeel under the package hullpeel: convex_layers
// over a NumPy array, with the GIL released while the library peels. The
// package's __init__.py holds the public functions, their documentation and
// QhullError, so that they pickle by reference; this module holds the work.
#include <pybind11/numpy.h>
#include <pybind11/pybind11.h>

#include <cstdint>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "layers/convex_layers.h"
#include "python/error_messages.h"
#include "python/point_rows.h"
#include "python/progress_hook.h"
#include "python/run_options.h"

namespace py = pybind11;

namespace {

[[noreturn]] void raiseQhullError(const hullpeel::QhullRefusal& refusal) {
    py::object type = py::module_::import("hullpeel").attr("QhullError");
    py::object error = type(messages::qhullRefusal(refusal));
    error.attr("layer") = refusal.layer;
    error.attr("code") = refusal.code;
    PyErr_SetObject(type.ptr(), error.ptr());
    throw py::error_already_set();
}

[[noreturn]] void raise(PyObject* type, const std::string& message) {
    PyErr_SetString(type, message.c_str());
    throw py::error_already_set();
}

// Called in a catch block with the GIL held: the exception being handled,
// as the Python exception convex_layers raises for it. A Python exception
// (the callable's, KeyboardInterrupt) goes on unchanged.
[[noreturn]] void raiseAsPython(size_t points) {
    try {
        throw;
    } catch (const py::error_already_set&) {
        throw;
    } catch (const hullpeel::NonFinitePoint& e) {
        throw py::value_error(messages::nonFiniteRow(e.row));
    } catch (const hullpeel::BeyondQhullRange& e) {
        throw py::value_error(messages::beyondQhullRange(e));
    } catch (const hullpeel::QhullRefusal& e) {
        raiseQhullError(e);
    } catch (const hullpeel::TooManyPoints& e) {
        raise(PyExc_RuntimeError, messages::tooManyPoints(points, e.what()));
    } catch (const std::bad_alloc&) {
        raise(PyExc_MemoryError, messages::outOfMemory(points));
    } catch (const std::exception& e) {
        raise(PyExc_RuntimeError, messages::libraryFailure(e.what()));
    } catch (...) {
        raise(PyExc_RuntimeError, messages::libraryFailure("an exception of unknown type"));
    }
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

py::array_t<int32_t> convexLayersOf(py::handle points, py::handle engine, py::handle threads, py::handle progress) {
    hullpeel::LayerOptions options;
    options.engine = engineNamed(engine);
    options.threads = threadCount(threads);
    ProgressHook hook{progressRequest(progress)};
    PointRows input = pointRows(points);
    hook.points = input.rows.size();
    // Installed whatever progress asks for: it is where Ctrl-C is noticed.
    options.progress = [&hook](const hullpeel::Progress& now) { reportProgress(hook, now); };

    std::vector<uint32_t> layers;
    try {
        py::gil_scoped_release released;
        layers = hullpeel::convexLayers(input.rows, options);
    } catch (...) {
        eraseProgressLine(hook);
        raiseAsPython(input.rows.size());
    }
    eraseProgressLine(hook);
    return layerArray(std::move(layers));
}

// For the tests: each failure of the library, thrown and raised the way
// convex_layers raises it.
void failAs(const std::string& kind) {
    try {
        if (kind == "bad_alloc")
            throw std::bad_alloc();
        if (kind == "too_many_points")
            throw hullpeel::TooManyPoints("convexLayers: more than 4294967294 points");
        if (kind == "logic_error")
            throw std::logic_error("convexLayers: a layer without points");
        if (kind == "not_a_std_exception")
            throw 7;
        if (kind == "non_finite")
            throw hullpeel::NonFinitePoint(12);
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

    m.def("convex_layers", &convexLayersOf, py::arg("points"), py::arg("engine"), py::arg("threads"),
          py::arg("progress"), "hullpeel.convex_layers with every argument given.");

    // For the tests: the address of the buffer convex_layers would peel, to
    // tell a zero-copy read from a conversion.
    m.def(
        "_rows_address", [](py::handle points) { return reinterpret_cast<uintptr_t>(pointRows(points).rows.data()); },
        py::arg("points"));
    m.def("_fail_as", &failAs, py::arg("kind"));
}
