// The qhull library on rows of any dimension from 2 to 8, with the plain
// options of the qhull program ("qhull"), in floating point.
#pragma once

#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "hullpeel/layer_types.h"

namespace hullpeel {

// What qhull gives for a subset: its vertices, or nothing when it refuses
// the subset, with its exit code and the first line of its message.
struct QhullResult {
    std::optional<std::vector<uint32_t>> vertices;
    int code = 0;
    std::string message;
};

// The largest coordinate magnitude the qhull engine takes (see
// BeyondQhullRange), and the first row of `coordinates` (rows of
// `dimension`, row-major) beyond it.
inline constexpr double kQhullCoordinateLimit = 1e100;
std::optional<size_t> firstBeyondQhullRange(std::span<const double> coordinates, size_t dimension);

// What qhull's short-memory allocator still held after the last call on
// this thread (both 0 when every run was freed).
struct QhullLeftovers {
    int curlong = 0;
    int totlong = 0;
};
QhullLeftovers lastQhullLeftovers();

// The vertices of qhull's hull of `subset`, whose rows are packed one
// after the other in `packed` (subset.size() * dimension values); nothing
// when qhull refuses them, with its exit code and the first line of its
// message. `check`, when given, is called on this thread every 2,000 new
// facets of qhull's (about every millisecond, in any dimension); an
// exception it throws stops the hull and is rethrown. qhull running out
// of memory throws std::bad_alloc.
QhullResult qhullRowVertices(std::span<const double> packed, size_t dimension, std::span<const uint32_t> subset,
                             const std::function<void()>& check = {});

// Within its scope, the qhull hulls this thread runs without a check of
// their own call `check` as theirs (hull_parts.cpp: the parts of a layer
// are hulled through a seam that takes no check).
struct ScopedQhullCheck {
    explicit ScopedQhullCheck(const std::function<void()>& check);
    ~ScopedQhullCheck();
    ScopedQhullCheck(const ScopedQhullCheck&) = delete;
    ScopedQhullCheck& operator=(const ScopedQhullCheck&) = delete;
    const std::function<void()>* outer;
};

// The layer a remainder of distinct rows makes. qhull needs d + 1 points;
// fewer are a simplex when they are affinely independent (decided
// exactly), and all of them are the layer. Fewer that are affinely
// dependent are as flat as a flat remainder of more points, and qhull
// refuses them the same way: QhullRefusal naming `layer`, with qhull's
// code and message.
std::vector<uint32_t> qhullRowLayer(std::span<const double> packed, size_t dimension,
                                    std::span<const uint32_t> subset, uint32_t layer,
                                    const std::function<void()>& check = {});

// qhull's triangulated hull ("Qt") of the rows of `packed` as a proposal
// for an exact check: every facet a simplex of `dimension` rows (0-based
// positions in `packed`) and qhull's outward unit normal. `built` is false when qhull refuses the
// rows or gives a facet that is no simplex. `check` as qhullRowVertices.
//
// `unmerged` adds "Q0": no merging of facets qhull finds nearly coplanar
// (a proposal needs no tolerance of its own; on one thread, Gaussian sets
// at six decimals, 4-d to 8-d, the peel took 5 % to 35 % less). Rows it
// refuses so are hulled again with qhull's merging.
enum class ProposalMerging { unmerged, merged };
struct QhullFacets {
    bool built = false;
    int code = 0;
    std::vector<uint32_t> corners;     // `dimension` a facet
    std::vector<double> normals;       // `dimension` a facet
};
QhullFacets qhullRowFacets(std::span<const double> packed, size_t dimension,
                           const std::function<void()>& check = {},
                           ProposalMerging merging = ProposalMerging::merged);

// Whether `count` rows of `packed` are affinely independent, exactly
// (the doubles as rationals).
bool affinelyIndependent(std::span<const double> packed, size_t dimension, size_t count);

}  // namespace hullpeel
