#include "space/facet_ridges.h"

#include <algorithm>
#include <array>

#include "space/exact_orientation_nd.h"
#include "space/flat_frame.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

struct RidgeEntry {
    std::array<uint32_t, kMostAxes - 1> ridge{};  // sorted corners but one
    uint32_t facet = 0;
    uint32_t at = 0;  // the corner left out
    bool operator<(const RidgeEntry& other) const { return ridge < other.ridge; }
};

}  // namespace

bool joinFacets(FacetSet& facets, std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                std::span<const uint32_t> axes, const double* centre) {
    const size_t k = axes.size();
    const size_t count = facets.corners.size() / k;
    auto rowOf = [&](uint32_t position) { return rows.data() + size_t{subset[position]} * dimension; };
    // 1 keep, 0 flat, -1 a proper facet through the centre.
    std::vector<int8_t> keep(count, 1);
    forEachOnPoolIfLarge(count, count * k * k, [&](size_t f) {
        std::array<const double*, kMostAxes + 1> p;
        for (size_t i = 0; i < k; ++i)
            p[i] = rowOf(facets.corners[f * k + i]);
        p[k] = centre;
        int sign = orientationOnAxes(std::span<const double* const>(p.data(), k + 1), axes);
        if (sign > 0)
            std::swap(facets.corners[f * k], facets.corners[f * k + 1]);
        if (sign != 0)
            return;
        std::vector<uint32_t> corners;
        for (size_t i = 0; i < k; ++i)
            corners.push_back(subset[facets.corners[f * k + i]]);
        keep[f] = flatFrameOf(rows, dimension, corners).axes.size() + 1 < k ? 0 : -1;
    });
    if (std::find(keep.begin(), keep.end(), int8_t{-1}) != keep.end())
        return false;
    size_t kept = 0;
    for (size_t f = 0; f < count; ++f) {
        if (!keep[f])
            continue;
        std::copy_n(facets.corners.begin() + static_cast<std::ptrdiff_t>(f * k), k,
                    facets.corners.begin() + static_cast<std::ptrdiff_t>(kept * k));
        std::copy_n(facets.normals.begin() + static_cast<std::ptrdiff_t>(f * k), k,
                    facets.normals.begin() + static_cast<std::ptrdiff_t>(kept * k));
        ++kept;
    }
    facets.corners.resize(kept * k);
    facets.normals.resize(kept * k);
    std::vector<RidgeEntry> entries;
    entries.reserve(kept * k);
    for (uint32_t f = 0; f < kept; ++f)
        for (uint32_t i = 0; i < k; ++i) {
            RidgeEntry entry;
            entry.facet = f;
            entry.at = i;
            for (size_t j = 0, r = 0; j < k; ++j)
                if (j != i)
                    entry.ridge[r++] = facets.corners[size_t{f} * k + j];
            std::sort(entry.ridge.begin(), entry.ridge.begin() + static_cast<std::ptrdiff_t>(k - 1));
            entries.push_back(entry);
        }
    sortOnPoolIfLarge(entries.begin(), entries.end());
    facets.across.assign(kept * k, 0);
    for (size_t e = 0; e < entries.size(); e += 2) {
        if (e + 1 == entries.size() || entries[e].ridge != entries[e + 1].ridge ||
            (e + 2 < entries.size() && entries[e + 2].ridge == entries[e].ridge))
            return false;
        facets.across[size_t{entries[e].facet} * k + entries[e].at] = entries[e + 1].facet;
        facets.across[size_t{entries[e + 1].facet} * k + entries[e + 1].at] = entries[e].facet;
    }
    return kept > 0;
}

}  // namespace hullpeel
