/*
 * Rethrows the exception being handled and sorts it by type, so a catch (...) block in a binding
 * needs one call to turn a library failure into a Python exception. Handlers are tried from top to
 * bottom, which is why std::exception comes after std::bad_alloc, a type derived from it. Both
 * helpers set Python's error indicator first and then throw error_already_set, which picks that
 * error up.
 */
#include "python/library_errors.h"

#include <pybind11/pybind11.h>

#include <new>
#include <stdexcept>
#include <string>

#include "hullpeel/any_dimension.h"
#include "hullpeel/convex_layers.h"
#include "hullpeel/peeling_depth.h"
#include "python/error_messages.h"

namespace py = pybind11;

namespace {

// The exception object is built by hand rather than from a message alone, because layer and code
// have to be set on it before it is raised.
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

}  // namespace

void raiseAsPython(size_t points, const char* rows) {
    try {
        // A bare throw needs an exception in flight; outside a catch block it would end the
        // process through std::terminate.
        throw;
    } catch (const py::error_already_set&) {
        throw;
    } catch (const hullpeel::NonFiniteQuery& e) {
        throw py::value_error(messages::nonFiniteRow(e.row, "query row"));
    } catch (const hullpeel::NonFinitePoint& e) {
        throw py::value_error(messages::nonFiniteRow(e.row, rows));
    } catch (const hullpeel::BeyondQhullRange& e) {
        throw py::value_error(messages::beyondQhullRange(e, rows));
    } catch (const hullpeel::UnsupportedDimension& e) {
        // convex_layers refuses these shapes before the library sees them.
        throw py::value_error(messages::libraryFailure(e.what()));
    } catch (const hullpeel::QhullRefusal& e) {
        raiseQhullError(e);
    } catch (const hullpeel::TooManyPoints& e) {
        raise(PyExc_RuntimeError, messages::tooManyPoints(points, e));
    } catch (const std::bad_alloc&) {
        raise(PyExc_MemoryError, messages::outOfMemory(points));
    } catch (const std::exception& e) {
        raise(PyExc_RuntimeError, messages::libraryFailure(e.what()));
    } catch (...) {
        raise(PyExc_RuntimeError, messages::libraryFailure("an exception of unknown type"));
    }
}
