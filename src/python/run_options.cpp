#include "python/run_options.h"

#include <optional>
#include <string>

#include "layers/run_settings.h"

namespace py = pybind11;

namespace {

std::string shown(py::handle value) {
    if (py::isinstance<py::str>(value))
        return "\"" + value.cast<std::string>() + "\"";
    return py::repr(value);
}

}  // namespace

hullpeel::LayerEngine engineNamed(py::handle engine) {
    if (py::isinstance<py::str>(engine)) {
        if (std::optional<hullpeel::LayerEngine> named = hullpeel::engineNamed(engine.cast<std::string>()))
            return *named;
    }
    throw py::value_error("engine must be \"exact\" or \"qhull\", got " + shown(engine));
}

unsigned threadCount(py::handle threads) {
    if (threads.is_none())
        return 0;  // every hardware thread
    // bool is an int to Python, but threads=True is a mistake, not one thread.
    if (!PyBool_Check(threads.ptr()) && PyIndex_Check(threads.ptr())) {
        py::int_ count = py::reinterpret_steal<py::int_>(PyNumber_Index(threads.ptr()));
        if (!count)
            throw py::error_already_set();
        int overflow = 0;
        long long value = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
        // A count above what the machine runs is clamped to it, not refused.
        if (overflow > 0)
            return hullpeel::usableThreads(UINT64_MAX);
        if (overflow == 0 && value >= 1)
            return hullpeel::usableThreads(static_cast<uint64_t>(value));
    }
    throw py::value_error("threads must be None or a positive integer, got " + shown(threads));
}

ProgressRequest progressRequest(py::handle progress) {
    if (progress.is_none() || progress.ptr() == Py_False)
        return {};
    if (progress.ptr() == Py_True)
        return {true, {}};
    if (PyCallable_Check(progress.ptr()))
        return {false, py::reinterpret_borrow<py::object>(progress)};
    throw py::value_error("progress must be True, False or a callable (layer, points_left), got " +
                          shown(progress));
}
