// What the tool and the external hull program agree on: the names of a
// pass's two files and the command line. The input file's text is
// hull_input.h.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

std::string hullInputPath(int64_t pass);   // "tmpN.qh"
std::string hullOutputPath(int64_t pass);  // "tmpN.off"

// The prefix is shell text (a directory of the hull program, or a wrapper
// command) and goes in unquoted.
std::string hullCommandLine(std::string_view qhullPrefix, int64_t pass);
