// The process's standard output: one buffer in front of descriptor 1,
// flushed when full, by the end of a run, and before a failure report.
#pragma once

#include <string_view>

#include "io/byte_writer.h"
#include "io/file_registry.h"

ByteWriter& standardOutput();

// When standard output is a regular file, registers it as written by the
// run, so that no pass file can be that file; otherwise holds nothing.
FileHold holdStandardOutput();

// Buffered; a failing write raises the IOError of "<stdout>" at the
// writeBuffer stage.
void writeStandardOutput(std::string_view text);

// Writes what is held; a failure raises the IOError of "<stdout>" at the
// flushOutput stage.
void flushStandardOutput();
