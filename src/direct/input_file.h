// The point file, read in chunks with plain read(2) and checked line by
// line as they arrive (point_csv.h), so a bad or endless file fails early;
// a large regular file in pieces whose lines are read on several threads
// (parallel_csv.h).
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "direct/point_csv.h"

// How a regular file is read: from `parallelFrom` bytes on, in pieces of
// `pieceBytes`, each cut into parts of at least `minPartBytes` read on up
// to `threads` threads (0: every one the process may run on). Pipes and
// smaller files are read a chunk at a time on the calling thread. The
// tests make the sizes small to cut small files into many parts.
struct FileReading {
    unsigned threads = 0;
    size_t pieceBytes = size_t{64} << 20;
    size_t parallelFrom = size_t{8} << 20;
    size_t minPartBytes = size_t{1} << 20;
};

// `path` "-" is standard input; the options' file name is filled in.
// Read in parallel or not, the result and the failures are the same.
// `afterChunk` runs after each chunk (for the progress line). Throws
// Failure naming the file (or "<stdin>") with the system's text, or the
// first bad line.
PointTable readPointFile(const std::string& path, PointCsvOptions options, const FileReading& reading,
                         const std::function<void()>& afterChunk);

// The name failure lines use for `path`.
std::string inputName(const std::string& path);
