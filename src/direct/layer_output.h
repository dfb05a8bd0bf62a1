// The result on standard output: one layer number per input line, or
// `label,layer` with the label bytes as they were, in big writes. Every
// write and the final close are checked: output that did not arrive is a
// failure, never status 0.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "direct/point_csv.h"

// The name failure lines give standard output.
extern const std::string_view outputName;

// Throws Failure naming "<stdout>".
void writeLayers(std::span<const uint32_t> layers, const PointTable& table, bool withLabels);

// Writes `text` (help, version) to standard output; throws Failure.
void writeStandardOutput(std::string_view text);

// Closes standard output; throws Failure when the system reports an error.
void closeStandardOutput();
