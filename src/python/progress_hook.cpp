#include "python/progress_hook.h"

#include <algorithm>
#include <string>

#include "hullpeel/progress_text.h"

namespace py = pybind11;

namespace {

// At most ten lines, or calls of the callable, a second: a terminal redrawn
// faster only flickers, and a callable called at every layer of a quick
// run would take more time than the run.
constexpr std::chrono::milliseconds interval{100};
// A callable slower than interval / share is called less often than ten
// times a second, so that its calls take at most 1 / (1 + share) of the
// run: a fifth.
constexpr int share = 4;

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
// the end of the line for what a longer line before left there. The line
// names the phase until the first layer is peeled.
void drawLine(ProgressHook& hook, const hullpeel::Progress& progress) {
    auto now = ProgressHook::Clock::now();
    if (hook.shown && now - hook.lastDrawn < interval)
        return;
    hook.lastDrawn = now;
    double seconds = std::chrono::duration<double>(now - hook.start).count();
    writeStandardError("\r" + hullpeel::progressText(progress, hook.points, seconds) + "\x1b[K");
    hook.shown = true;
}

// The callable gets (layer, points_left): (0, every point) while the points
// are merged and triangulated. Its first call and its last, (last layer, 0),
// are always made; between them it waits the interval, counted from the end
// of the call before, or `share` times as long as that call took.
void callCallable(ProgressHook& hook, const hullpeel::Progress& progress) {
    auto now = ProgressHook::Clock::now();
    bool last = progress.pointsLeft == 0;
    if (hook.called && !last && now < hook.callDue)
        return;
    hook.called = true;
    hook.request.callable(progress.layer, progress.pointsLeft);
    auto end = ProgressHook::Clock::now();
    hook.callDue = end + std::max<ProgressHook::Clock::duration>(interval, share * (end - now));
}

}  // namespace

void reportProgress(ProgressHook& hook, const hullpeel::Progress& progress) {
    hook.phase = progress.phase;
    py::gil_scoped_acquire gil;
    if (PyErr_CheckSignals() != 0)
        throw py::error_already_set();
    if (hook.request.callable)
        callCallable(hook, progress);
    if (hook.request.printLine)
        drawLine(hook, progress);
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
