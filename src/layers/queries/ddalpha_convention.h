// R's ddalpha peels differently from the engine in two ways, and
// DepthConvention::ddalpha (layer_types.h) reproduces its depths
// (depth.qhpeeling) exactly:
//   - copies: every input row is a point of its own. A hull's corner
//     loses one of its copies per hull, so a corner of multiplicity m is a
//     corner of m hulls in a row (a corner of a set is a corner of every
//     subset that holds it) and the hulls after the first stay larger;
//   - the last remainder: it counts a hull only while more than d + 1
//     rows are left (its loop stops once the rows' coordinates number
//     d (d + 1) or fewer). The last d + 1 rows or fewer add no hull, and
//     the data points among them get the depth of the hull before.
// The peel here is of a multiset: the distinct rows with their counts, the
// hull of every distinct row still counted, each layer by the dimension's
// own hull function: exact in the plane and in space, qhull's with
// LayerEngine::qhull (which 4 to 8 dimensions need, as convexLayers says).
// A plain per-layer loop: ddalpha is used on sets of thousands of rows.
#pragma once

#include <cstdint>
#include <vector>

#include "driver/route_tuning.h"
#include "hullpeel/layer_types.h"

namespace hullpeel {

// The layer of every input row under ddalpha's peel, kNoLayer for the
// rows of the last remainder (no hull of theirs is counted). The rows of a
// layer are the corners of the hull of the rows left before it, copies
// counted, so that the hull of layer k's rows is the hull ddalpha counts
// k-th. Fills options.times (the layers: the hulls counted) and hears
// options.progress between hulls. Throws UnsupportedDimension and
// TooManyPoints as convexLayers does, NonFinitePoint, QhullRefusal (a
// remainder qhull refuses, as ddalpha stops on it) and the progress
// callback's exceptions. With `kept`, the distinct rows peeled are left
// there, and in 4 to 8 dimensions with the exact engine each counted
// hull (of the rows left then, copies counted once), in layer order.
std::vector<uint32_t> ddalphaLayers(const PointRows& data, const LayerOptions& options,
                                    PeeledRowsNd* kept = nullptr);

// The rows ddalpha counts hulls of, with their layers: `data` less the
// last remainder, in row order. What the depth code takes for data and
// layers under the convention.
struct LayeredRows {
    std::vector<double> coordinates;
    size_t dimension = 0;
    std::vector<uint32_t> layers;
    PointRows rows() const { return {coordinates, dimension}; }
};
LayeredRows ddalphaLayeredRows(const PointRows& data, const LayerOptions& options);

}  // namespace hullpeel
