#include "python/progress_hook.h"

#include <string>

#include "python/progress_line.h"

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

void drawLine(ProgressHook& hook, uint32_t layer, size_t pointsLeft) {
    auto now = std::chrono::steady_clock::now();
    if (now - hook.lastDrawn < redrawInterval)
        return;
    hook.lastDrawn = now;
    double seconds = std::chrono::duration<double>(now - hook.start).count();
    std::string line = progressLine(layer, pointsLeft, hook.points, seconds);
    size_t width = line.size();
    if (width < hook.drawnWidth)
        line.append(hook.drawnWidth - width, ' ');  // cover the longer line before
    writeStandardError("\r" + line);
    hook.drawnWidth = width;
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
    if (hook.drawnWidth == 0)
        return;
    try {
        py::error_scope pending;  // keep an exception on its way out intact
        writeStandardError("\r" + std::string(hook.drawnWidth, ' ') + "\r");
        hook.drawnWidth = 0;
    } catch (...) {
        // The stream refused the erasure too; the run's own outcome matters more.
    }
}
