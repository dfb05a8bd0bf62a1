// The progress line on standard error while the layers are peeled:
//   layer 212, 384,201 of 1,000,000 points left, 12.3 s
// redrawn in place (carriage return) at most ten times a second and erased
// at the end, so nothing of it stays on the terminal.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

struct ProgressLine {
    bool enabled = false;
    size_t total = 0;
    double start = 0;       // monotonic seconds
    double lastDrawn = -1;  // never drawn yet
    bool shown = false;     // something is on the line that must be erased
};

double monotonicSeconds();

// Redraws the line unless it was drawn less than a tenth of a second ago.
void showProgress(ProgressLine& line, uint32_t layer, size_t pointsLeft);

// Clears the line (before the output is written or a failure is printed).
void eraseProgress(ProgressLine& line);
