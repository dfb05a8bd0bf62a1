// Fake hull programs and helpers shared by the fault-injection cases.
#pragma once

#include <string>
#include <vector>

#include "support/run_binary.h"
#include "support/workspace.h"

// Every point of the pass is a vertex: one facet line naming them all.
inline std::string fakeHullAllVertices() {
    return "n=$(sed -n 2p \"$3\"); "
           "awk -v n=\"$n\" 'BEGIN{print \"OFF\"; print n, 1, 0; for (i = 0; i < n; i++) print \"c\"; "
           "printf \"%d\", n; for (i = 0; i < n; i++) printf \" %d\", i; print \"\"}' > \"$5\"";
}

// Only the first point line of the pass is a vertex.
inline std::string fakeHullFirstVertex() {
    return fakeHullHeader(1) + "; echo '1 0' >> \"$5\"";
}

// The layers a run with fakeHullFirstVertex prints for these point texts:
// each pass takes the first remaining text (and every line equal to it),
// until fewer than four are left.
std::string firstVertexLayers(const std::vector<std::string>& pointTexts);

