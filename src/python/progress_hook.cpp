#include "python/progress_hook.h"

#include <string>

#include "layers/progress_text.h"

namespace py = pybind11;

namespace {

// At most ten lines a second: a terminal redrawn faster only flickers.
constexpr std::chrono::milliseconds redrawInterval{100};

// Through sys.stderr rather than descriptor 2, so that notebooks and
// redirected streams see the line where they see other messages.
void writeStandardError(const std::string& text) {
    py::object stream = py::module_::import("sys").attr("stderr");
    if (stream.is_none())
        return;
    stream.attr("write")(text);
    stream.attr("flush")();
}

// The command's bytes: back to the first column, the line, and a clear to
// the end of the line for what a longer line before left there.
void drawLine(ProgressHook& hook, uint32_t layer, size_t pointsLeft) {
    auto now = std::chrono::steady_clock::now();
    if (hook.shown && now - hook.lastDrawn < redrawInterval)
        return;
    hook.lastDrawn = now;
    double seconds = std::chrono::duration<double>(now - hook.start).count();
    writeStandardError("\r" + hullpeel::progressText({hullpeel::Phase::peeling, layer, pointsLeft}, hook.points, seconds) + "\x1b[K");
    hook.shown = true;
}

}  // namespace

void reportProgress(ProgressHook& hook, uint32_t layer, size_t pointsLeft) {
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0)
        throw py::error_already_set();
    if (hook.request.callable)
        hook.request.callable(layer, pointsLeft);
    if (hook.request.printLine)
        drawLine(hook, layer, pointsLeft);
}

void eraseProgressLine(ProgressHook& hook) noexcept {
    if (!hook.shown)
        return;
    try {
        py::error_scope pending;  // keep an exception on its way out intact
        hook.shown = false;
        writeStandardError("\r\x1b[K");
    } catch (...) {
        // The stream refused the erasure too; the run's own outcome matters more.
    }
}
