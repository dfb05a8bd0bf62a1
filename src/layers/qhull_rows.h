// The qhull library on rows of any dimension from 2 to 8, with the plain
// options of the qhull program ("qhull"), in floating point.
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "layers/qhull_hull.h"

namespace hullpeel {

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

// Whether `count` rows of `packed` are affinely independent, exactly
// (the doubles as rationals).
bool affinelyIndependent(std::span<const double> packed, size_t dimension, size_t count);

}  // namespace hullpeel
