#include "direct/progress_line.h"

#include <time.h>
#include <unistd.h>

#include "layers/progress_text.h"

namespace {

// The line is decoration: a failed write to standard error cannot be
// reported anywhere, and must not end the run.
void writeToStandardError(const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        ssize_t n = ::write(2, text.data() + done, text.size() - done);
        if (n <= 0)
            return;
        done += static_cast<size_t>(n);
    }
}

}  // namespace

double monotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

void showProgress(ProgressLine& line, uint32_t layer, size_t pointsLeft) {
    if (!line.enabled)
        return;
    double now = monotonicSeconds();
    if (line.lastDrawn >= 0 && now - line.lastDrawn < 0.1)
        return;
    line.lastDrawn = now;
    line.shown = true;
    writeToStandardError("\r" + hullpeel::progressText({hullpeel::Phase::peeling, layer, pointsLeft}, line.total, now - line.start) +
                         "\x1b[K");
}

void eraseProgress(ProgressLine& line) {
    if (!line.shown)
        return;
    line.shown = false;
    writeToStandardError("\r\x1b[K");
}
