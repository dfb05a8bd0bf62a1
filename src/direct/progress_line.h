// The progress line on standard error while the command works, naming the
// phase until the peeling starts:
//   reading, 1.2 s
//   merging equal points, 1,000,000 points, 1.9 s
//   triangulating 1,000,000 points, 3.1 s
//   layer 212, 384,201 of 1,000,000 points left, 12.3 s
// redrawn in place (carriage return) at most ten times a second and erased
// at the end, so nothing of it stays on the terminal.
#pragma once

#include <cstddef>

#include "hullpeel/convex_layers.h"

struct ProgressLine {
    bool enabled = false;
    size_t total = 0;       // input points, once read
    double start = 0;       // monotonic seconds
    double lastDrawn = -1;  // never drawn yet
    bool shown = false;     // something is on the line that must be erased
};

double monotonicSeconds();

// Redraws the line unless it was drawn less than a tenth of a second ago.
void showProgress(ProgressLine& line, const hullpeel::Progress& now);

// Clears the line (before the output is written or a failure is printed).
void eraseProgress(ProgressLine& line);

// Clears whatever line is shown, from any thread, with no memory to spare:
// before the failure line of a thread that cannot go on.
void eraseAnyProgress();
