// The point file, read in chunks with plain read(2) and checked line by
// line as they arrive (point_csv.h), so a bad or endless file fails early.
#pragma once

#include <functional>
#include <string>

#include "direct/point_csv.h"

// `path` "-" is standard input. `afterChunk` runs after each chunk (for the
// progress line). Throws Failure naming the file (or "<stdin>") with the
// system's text, or the first bad line.
PointTable readPointFile(const std::string& path, bool skipHeader, bool keepLabels,
                         const std::function<void()>& afterChunk);

// The name failure lines use for `path`.
std::string inputName(const std::string& path);
