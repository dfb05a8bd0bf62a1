// One end-to-end case: a fresh working directory with a point file in it,
// and the checks every case ends with: the point file is byte for byte what
// it was, and nothing but the run's pass files (tmpN.qh, tmpN.off) and the
// names a case allows was created, changed or removed.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/temp_dir.h"

bool isPassFileName(const std::string& name);

struct Workspace {
    explicit Workspace(const std::string& pointBytes, const std::string& pointName = "points.csv");

    // Runs hullpeel with `prefix` and the point file (or explicit args).
    RunResult run(const std::string& prefix, RunOptions options = {});
    RunResult runArgs(const std::vector<std::string>& args, RunOptions options = {});

    // Fails the test if the point file changed or a non-pass file other
    // than `allowed` was created, changed or removed since construction.
    void expectUntouched(const std::set<std::string>& allowed = {}) const;

    std::set<std::string> passFilesLeft() const;

    TempDir dir;
    std::string pointName;
    std::string pointBytes;
    std::map<std::string, std::string> before;
};

// Script text for a fake hull: writes to $5 one filler line per line of the
// pass input $3, where qhull puts its header and coordinates; the second of
// them announces `facets` facet lines, as qhull's "P F E" line does.
std::string fakeHullHeader(int facets);

// `count` point-file lines with distinct coordinates.
std::string distinctPoints(int count);

// The last `size` bytes of standard error, where the tool's line stands
// (the shell or qhull may have written before it).
std::string tailOf(const std::string& err, size_t size);
