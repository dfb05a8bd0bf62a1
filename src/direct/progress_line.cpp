/*
 * Keeps one status line on standard error, redrawn over itself and wiped with a carriage return
 * and an erase-to-end-of-line sequence. Each ProgressLine tracks its own drawing, while the atomic
 * anyShown lets a thread without that object wipe the line too.
 */
#include "direct/progress_line.h"

#include <time.h>

#include <atomic>

#include "direct/file_io.h"
#include "hullpeel/progress_text.h"

namespace {

const char erasure[] = "\r\x1b[K";

std::atomic<bool> anyShown{false};

}  // namespace

double monotonicSeconds() {
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) * 1e-9;
}

// The line is decoration: a failed write to standard error cannot be
// reported anywhere, and must not end the run.
void showProgress(ProgressLine& line, const hullpeel::Progress& now) {
    if (!line.enabled)
        return;
    double seconds = monotonicSeconds();
    if (line.lastDrawn >= 0 && seconds - line.lastDrawn < 0.1)
        return;
    line.lastDrawn = seconds;
    line.shown = true;
    anyShown = true;
    // The trailing erase clears what a longer previous text would leave behind.
    writeEverything(2, "\r" + hullpeel::progressText(now, line.total, seconds - line.start) + "\x1b[K");
}

void eraseProgress(ProgressLine& line) {
    if (!line.shown)
        return;
    line.shown = false;
    anyShown = false;
    writeEverything(2, erasure);
}

void eraseAnyProgress() {
    // The exchange lets just one of several concurrent callers write the erasure.
    if (anyShown.exchange(false))
        writeEverything(2, erasure);
}
