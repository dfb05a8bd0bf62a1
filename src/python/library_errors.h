// The library's failures as the Python exceptions the package's functions
// raise, with the messages of error_messages.h.
#pragma once

#include <cstddef>

// Called in a catch block with the GIL held: raises the exception being
// handled as its Python exception. A Python exception (a callable's,
// KeyboardInterrupt) goes on unchanged. `points` is the size of the run
// for the memory messages; `rows` names the rows of the array a point
// failure belongs to ("row" for the points, "data row" for peeling_depth's
// data).
[[noreturn]] void raiseAsPython(size_t points, const char* rows = "row");
