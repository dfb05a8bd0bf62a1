// Fake hull programs and helpers shared by the fault-injection cases.
#pragma once

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/workspace.h"

// Script text that writes to $5 the lines qhull puts before its facets, one
// per line of the pass input $3 (the count comes from its second line).
inline std::string offHeaderLines() {
    return "n=$(sed -n 2p \"$3\"); "
           "awk -v n=\"$n\" 'BEGIN{print \"OFF\"; print n; for (i = 0; i < n; i++) print \"c\"}' > \"$5\"";
}

// Every point of the pass is a vertex: one facet line naming them all.
inline std::string fakeHullAllVertices() {
    return "n=$(sed -n 2p \"$3\"); "
           "awk -v n=\"$n\" 'BEGIN{print \"OFF\"; print n; for (i = 0; i < n; i++) print \"c\"; "
           "printf \"%d\", n; for (i = 0; i < n; i++) printf \" %d\", i; print \"\"}' > \"$5\"";
}

// Only the first point line of the pass is a vertex.
inline std::string fakeHullFirstVertex() {
    return offHeaderLines() + "; echo '1 0' >> \"$5\"";
}

// The layers a run with fakeHullFirstVertex prints for these point texts:
// each pass takes the first remaining text (and every line equal to it),
// until fewer than four are left.
std::string firstVertexLayers(const std::vector<std::string>& pointTexts);

// The last `size` bytes of standard error, where the tool's line stands
// (the shell may have reported a crashed hull before it).
std::string tailOf(const std::string& err, size_t size);

// `count` point-file lines with distinct coordinates.
std::string distinctPoints(int count);

// A program found on PATH, or "".
std::string findOnPath(const std::string& name);
