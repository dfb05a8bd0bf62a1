// The whole point file in one buffer, read with plain read(2): the reader
// then walks it once, with no stream in between.
#pragma once

#include <string>

// `path` "-" is standard input. Throws Failure naming the file (or
// "<stdin>") with the system's text.
std::string readInput(const std::string& path);

// The name failure lines use for `path`.
std::string inputName(const std::string& path);
