// Where the time of a run went, printed on standard error after the run
// when the environment variable HULLPEEL_PROFILE is set and not empty:
//   hullpeel-profile: distinct 0.338 s
//   hullpeel-profile: triangulation and adjacency 7.232 s
//   hullpeel-profile: 519 layers, 15.3 candidate visits per point
//   hullpeel-profile: hulls 10.651 s
// and with HULLPEEL_PROFILE=2 a fifth line, how the run peeled:
//   hullpeel-profile: plain loop 0.092 s, rows from layer 2: 128 blocks, 0.60 margin points per point, 1239 points on a block's hull
// (bench/layers keeps these lines in its results), after a first line,
// the time of moving the points onto their decimal grid:
//   hullpeel-profile: decimal grid 0.012 s
#pragma once

#include <string>

#include "layers/convex_layers.h"

bool profileWanted();

std::string profileLines(const hullpeel::RunTimes& times);

std::string decimalGridLine(double seconds);
