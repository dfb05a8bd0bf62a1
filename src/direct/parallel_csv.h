// The point file's lines read on several threads: a large piece of the
// text is cut at line feeds, each part read by the line reader of
// point_csv.h on a thread of its own, and the parts' points, labels and
// digits appended in order. The result is the serial reader's, failures
// included: a part that fails is thrown away and the text from the first
// part on is fed to the serial reader, which names the first bad line as
// it always does. Lines whose reading depends on their place (line 1, a
// line longer than maxLineBytes, the start of a line the piece cuts off)
// go to the serial reader too.
#pragma once

#include <cstddef>
#include <string_view>

#include "direct/point_csv.h"

// How the text is shared out: `threads` threads at most (the caller's
// among them), into parts of at least `minPartBytes` (the tests ask for
// parts of a line or two).
struct ParallelReading {
    unsigned threads = 1;
    size_t minPartBytes = size_t{1} << 20;
};

// As feedPointCsv(reader, bytes), with the same result and the same
// failure.
void feedPointCsvInParallel(PointCsvReader& reader, std::string_view bytes, const ParallelReading& reading);
