/*
 * Turns a finished run's timings and counters into text lines and returns them to the caller. The
 * formatting does not consult profileWanted, so the caller has to ask it first; profileLines reads
 * HULLPEEL_PROFILE again only to choose how much detail to add.
 */
#include "direct/run_profile.h"

#include <cstdio>
#include <cstdlib>
#include <string>

bool profileWanted() {
    const char* value = std::getenv("HULLPEEL_PROFILE");
    return value && *value;
}

std::string profileLines(const RunReport& report) {
    const hullpeel::RunTimes& times = report.times;
    const hullpeel::RouteProfile& profile = report.profile;
    // snprintf stops at the buffer's size, so an overlong part would be cut short rather than
    // overrun it.
    char text[1024];
    std::snprintf(text, sizeof text,
                  "hullpeel-profile: distinct %.3f s\n"
                  "hullpeel-profile: triangulation and adjacency %.3f s\n"
                  "hullpeel-profile: %u layers, %.1f candidate visits per point\n"
                  "hullpeel-profile: hulls %.3f s\n",
                  times.merging, times.triangulating, static_cast<unsigned>(times.layers),
                  profile.candidateVisitsPerPoint, times.peeling);
    // Copied out here because text is reused for the later parts.
    std::string lines = text;
    // HULLPEEL_PROFILE=2: also how the run peeled.
    const char* value = std::getenv("HULLPEEL_PROFILE");
    // The whole string must match: 1 or 20 ends with the basic lines, 2 goes on to the detail.
    if (!value || std::string(value) != "2")
        return lines;
    std::snprintf(text, sizeof text,
                  "hullpeel-profile: plain loop %.3f s, rows from layer %u: %u blocks, %.2f margin points per "
                  "point, %zu points on a block's hull, %zu certificate searches, %zu found, %.3f s\n",
                  profile.plainLoop, static_cast<unsigned>(profile.neighboursFrom), static_cast<unsigned>(profile.blocks),
                  profile.marginPerPoint, profile.onBlockHulls, profile.certificateSearches, profile.certificatesFound,
                  profile.certifying);
    lines += text;
    if (profile.finalHullPoints == 0)
        return lines;
    // Worded so that no figure follows "hulls", which the peeling line's
    // readers look for.
    std::snprintf(text, sizeof text,
                  "hullpeel-profile: overlapped layers: final hull %.3f s for %zu points; next layers' parts %.3f "
                  "s, their hull step %.3f s; second rounds %.3f s for %zu points\n",
                  profile.finalHulls, profile.finalHullPoints, profile.nextParts, profile.partHulls,
                  profile.secondRounds, profile.secondRoundPoints);
    return lines + text;
}

std::string inputLines(double readingSeconds, double gridSeconds) {
    // The fixed text takes 63 bytes, which leaves 64 for the two figures before the terminating
    // zero.
    char text[128];
    std::snprintf(text, sizeof text, "hullpeel-profile: reading %.3f s\nhullpeel-profile: decimal grid %.3f s\n",
                  readingSeconds, gridSeconds);
    return text;
}
