// The whole run: arguments, point file, pass 0's input, the peeling, the
// cleanup of the pass files, and one layer number per line on standard
// output.
#pragma once

#include <string>
#include <vector>

void runDriver(const std::vector<std::string>& args);
