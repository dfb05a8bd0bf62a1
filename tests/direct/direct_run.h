// Running the built hullpeel-direct end to end, and the point sets its
// tests share.
#pragma once

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

std::string directBinary();

// hullpeel-direct with `args`, started in `workingDir`.
RunResult runDirect(const std::vector<std::string>& args, const std::string& workingDir,
                    RunOptions options = {});

// The usage line, line feed included, as every usage error ends.
std::string directUsage();

// Sizes of the random sets: the sanitizer build runs far slower.
size_t largeSetSize();

// `count` seeded points `p<i>,x,y,z` with six decimals, uniform in the cube
// [-1, 1]^3 ("cube"), in the unit ball ("ball") or Gaussian ("gaussian").
std::string randomPoints(const std::string& kind, size_t count, unsigned seed);


// One layer number per line, in the lines' order.
std::vector<int> layersOf(const std::string& output);

// One layer number per line, counted.
std::vector<int> layerCounts(const std::string& output);
