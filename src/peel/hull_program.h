// What the tool and the external hull program agree on: the names of a
// pass's two files, the input text and the command line.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

std::string hullInputPath(int64_t pass);   // "tmpN.qh"
std::string hullOutputPath(int64_t pass);  // "tmpN.off"

// "3", the number of point lines, then each point line; every line ends
// with a line feed.
std::string hullInputHeader(size_t pointCount);
std::string hullInputText(const std::vector<std::string_view>& pointLines);

// The prefix is shell text (a directory of the hull program, or a wrapper
// command) and goes in unquoted.
std::string hullCommandLine(std::string_view qhullPrefix, int64_t pass);
