// The peeling loop: one hull program run per pass, the hull's vertices
// taking the pass number as their layer, until fewer than four points are
// left. Between passes the point set lives only in the pass files.
#pragma once

#include <cstdint>
#include <string_view>

#include "peel/layer_assignment.h"
#include "peel/point_table.h"

constexpr size_t minPassPoints = 4;

struct Peeling {
    LayerAssignment layers;  // in pass order
    int64_t lastPass;        // the number of the last pass that ran
};

// Expects tmp0.qh to hold the points to peel. Writes the input file of
// every next pass, the last one included, and removes none.
Peeling peelLayers(std::string_view qhullPrefix, const PointTable& points);
