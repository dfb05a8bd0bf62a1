#include "direct/run_profile.h"

#include <cstdio>
#include <cstdlib>

bool profileWanted() {
    const char* value = std::getenv("HULLPEEL_PROFILE");
    return value && *value;
}

std::string profileLines(const hullpeel::RunTimes& times) {
    char text[512];
    std::snprintf(text, sizeof text,
                  "hullpeel-profile: distinct %.3f s\n"
                  "hullpeel-profile: triangulation and adjacency %.3f s\n"
                  "hullpeel-profile: %u layers, %.1f candidate visits per point\n"
                  "hullpeel-profile: hulls %.3f s\n",
                  times.merging, times.triangulating, static_cast<unsigned>(times.layers),
                  times.candidateVisitsPerPoint, times.peeling);
    return text;
}
