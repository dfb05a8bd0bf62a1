#include "python/run_options.h"

#include <cstdint>
#include <optional>
#include <string>

#include "hullpeel/run_settings.h"
#include "python/error_messages.h"

namespace py = pybind11;

namespace {

// Python's bool or NumPy's (numpy.True_, numpy.False_, the elements of a
// bool array), which is no subclass of bool.
bool isBool(py::handle value) {
    if (PyBool_Check(value.ptr()))
        return true;
    py::object numpyBool = py::module_::import("numpy").attr("bool_");
    return py::isinstance(value, numpyBool);
}

}  // namespace

hullpeel::LayerEngine engineNamed(py::handle engine) {
    if (py::isinstance<py::str>(engine)) {
        if (std::optional<hullpeel::LayerEngine> named = hullpeel::engineNamed(engine.cast<std::string>()))
            return *named;
    }
    throw py::value_error(messages::engineValue(engine));
}

unsigned threadCount(py::handle threads) {
    if (threads.is_none())
        return 0;  // every hardware thread
    // A bool is an int to Python, but threads=True is a mistake, not one thread.
    if (!isBool(threads) && PyIndex_Check(threads.ptr())) {
        py::int_ count = py::reinterpret_steal<py::int_>(PyNumber_Index(threads.ptr()));
        if (!count)
            throw py::error_already_set();
        int overflow = 0;
        long long value = PyLong_AsLongLongAndOverflow(count.ptr(), &overflow);
        // A count above what the machine runs is clamped to it, not refused;
        // one beyond 64 bits too.
        if (overflow > 0)
            return hullpeel::usableThreads(UINT64_MAX);
        if (overflow == 0 && value >= 1)
            return hullpeel::usableThreads(static_cast<uint64_t>(value));
    }
    throw py::value_error(messages::threadsValue(threads));
}

ProgressRequest progressRequest(py::handle progress) {
    if (progress.is_none())
        return {};
    if (isBool(progress))
        return {PyObject_IsTrue(progress.ptr()) == 1, {}};
    if (PyCallable_Check(progress.ptr()))
        return {false, py::reinterpret_borrow<py::object>(progress)};
    throw py::value_error(messages::progressValue(progress));
}
