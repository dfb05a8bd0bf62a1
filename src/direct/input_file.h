// The point file, read in chunks with plain read(2) and checked line by
// line as they arrive (point_csv.h), so a bad or endless file fails early.
#pragma once

#include <functional>
#include <string>

#include "direct/point_csv.h"

// `path` "-" is standard input; the options' file name is filled in.
// `afterChunk` runs after each chunk (for the progress line). Throws
// Failure naming the file (or "<stdin>") with the system's text, or the
// first bad line.
PointTable readPointFile(const std::string& path, PointCsvOptions options, const std::function<void()>& afterChunk);

// The name failure lines use for `path`.
std::string inputName(const std::string& path);
