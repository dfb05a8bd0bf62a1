// Where the time of a run went, printed on standard error after the run
// when the environment variable HULLPEEL_PROFILE is set and not empty
// (2 * 10^5 uniform points in a cube, 15 threads):
//   hullpeel-profile: distinct 0.023 s
//   hullpeel-profile: triangulation and adjacency 0.305 s
//   hullpeel-profile: 231 layers, 4.8 candidate visits per point
//   hullpeel-profile: hulls 0.541 s
// and with HULLPEEL_PROFILE=2 a fifth line, how the run peeled:
//   hullpeel-profile: plain loop 0.020 s, rows from layer 2: 32 blocks, 0.54 margin points per point, 658 points on a block's hull, 755935 certificate searches, 556526 found, 0.116 s
// (bench/layers keeps these lines in its results), after a first line,
// the time of moving the points onto their decimal grid:
//   hullpeel-profile: decimal grid 0.012 s
#pragma once

#include <string>

#include "hullpeel/convex_layers.h"
#include "hullpeel/route_profile.h"

// What a run hands back for the profile: the times of its phases, and how
// its route peeled.
struct RunReport {
    hullpeel::RunTimes times;
    hullpeel::RouteProfile profile;
};

bool profileWanted();

std::string profileLines(const RunReport& report);

// The reading of the point file (a depth run's two files) and the move
// onto the decimal grid, the front end's own steps.
std::string inputLines(double readingSeconds, double gridSeconds);
