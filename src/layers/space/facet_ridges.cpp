#include "space/facet_ridges.h"

#include <algorithm>
#include <array>
#include <utility>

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

// The ridge without corner i of facet f, sorted.
RidgeEntry ridgeEntry(const FacetSet& facets, uint32_t f, uint32_t i, size_t k) {
    RidgeEntry entry;
    entry.facet = f;
    entry.at = i;
    for (size_t j = 0, r = 0; j < k; ++j)
        if (j != i)
            entry.ridge[r++] = facets.corners[size_t{f} * k + j];
    std::sort(entry.ridge.begin(), entry.ridge.begin() + static_cast<std::ptrdiff_t>(k - 1));
    return entry;
}

// Every ridge, sorted whole: false when one is not in exactly two facets.
bool joinBySort(FacetSet& facets, size_t kept, size_t k) {
    std::vector<RidgeEntry> entries;
    entries.reserve(kept * k);
    for (uint32_t f = 0; f < kept; ++f)
        for (uint32_t i = 0; i < k; ++i)
            entries.push_back(ridgeEntry(facets, f, i, k));
    sortOnPoolIfLarge(entries.begin(), entries.end());
    for (size_t e = 0; e < entries.size(); e += 2) {
        if (e + 1 == entries.size() || entries[e].ridge != entries[e + 1].ridge ||
            (e + 2 < entries.size() && entries[e + 2].ridge == entries[e].ridge))
            return false;
        facets.across[size_t{entries[e].facet} * k + entries[e].at] = entries[e + 1].facet;
        facets.across[size_t{entries[e + 1].facet} * k + entries[e + 1].at] = entries[e].facet;
    }
    return true;
}

uint64_t mixed(uint64_t x) {
    x += 0x9e3779b97f4a7c15ull;
    x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
    x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
    return x ^ (x >> 31);
}

// The ridges by a hash of their corners (a sum, whatever their order),
// 16-byte keys sorted instead of whole ridges (the whole sort took 11 % of
// a 5-d peel on one thread): false, and nothing decided, unless every hash
// is in exactly two entries whose ridges are equal (a ridge in more than
// two facets, or two ridges of one hash, are left to the whole sort).
bool joinByHash(FacetSet& facets, size_t kept, size_t k) {
    std::vector<std::pair<uint64_t, uint32_t>> keys(kept * k);
    forEachOnPoolIfLarge(kept, kept * k * k, [&](size_t f) {
        std::array<uint64_t, kMostAxes> mix;
        uint64_t all = 0;
        for (size_t j = 0; j < k; ++j) {
            mix[j] = mixed(facets.corners[f * k + j]);
            all += mix[j];
        }
        for (size_t i = 0; i < k; ++i)
            keys[f * k + i] = {all - mix[i], static_cast<uint32_t>(f * k + i)};
    });
    sortOnPoolIfLarge(keys.begin(), keys.end());
    for (size_t e = 0; e < keys.size(); e += 2) {
        if (e + 1 == keys.size() || keys[e].first != keys[e + 1].first ||
            (e + 2 < keys.size() && keys[e + 2].first == keys[e].first))
            return false;
        const uint32_t f = keys[e].second / static_cast<uint32_t>(k), i = keys[e].second % static_cast<uint32_t>(k);
        const uint32_t g = keys[e + 1].second / static_cast<uint32_t>(k),
                       j = keys[e + 1].second % static_cast<uint32_t>(k);
        if (ridgeEntry(facets, f, i, k).ridge != ridgeEntry(facets, g, j, k).ridge)
            return false;
        facets.across[size_t{f} * k + i] = g;
        facets.across[size_t{g} * k + j] = f;
    }
    return true;
}

}  // namespace

bool joinFacets(FacetSet& facets, std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                std::span<const uint32_t> axes, const double* centre) {
    const size_t k = axes.size();
    const size_t count = facets.corners.size() / k;
    auto rowOf = [&](uint32_t position) { return rows.data() + size_t{subset[position]} * dimension; };
    // 1 keep, 0 flat, -1 a proper facet through the centre. The form tells
    // the centre's side at the cost of a sum where one elimination gives it
    // (the facet's own orientation with the centre is a second one).
    std::vector<int8_t> keep(count, 1);
    std::vector<HyperplaneForm> forms(count);
    forEachOnPoolIfLarge(count, count * k * k, [&](size_t f) {
        std::array<const double*, kMostAxes + 1> p;
        for (size_t i = 0; i < k; ++i)
            p[i] = rowOf(facets.corners[f * k + i]);
        std::span<const double* const> corners(p.data(), k);
        int sign = 0;
        if (hyperplaneFormIfIndependent(corners, axes, forms[f])) {
            sign = formSign(forms[f], centre, axes);
        } else {
            p[k] = centre;
            sign = orientationOnAxes(std::span<const double* const>(p.data(), k + 1), axes);
            if (sign != 0)
                forms[f] = hyperplaneFormOf(corners, axes);
        }
        if (sign > 0) {
            std::swap(facets.corners[f * k], facets.corners[f * k + 1]);
            forms[f] = withFirstTwoSwapped(forms[f]);
        }
        if (sign != 0)
            return;
        std::vector<uint32_t> flat;
        for (size_t i = 0; i < k; ++i)
            flat.push_back(subset[facets.corners[f * k + i]]);
        keep[f] = flatFrameOf(rows, dimension, flat).axes.size() + 1 < k ? 0 : -1;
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
        forms[kept] = forms[f];
        ++kept;
    }
    facets.corners.resize(kept * k);
    facets.normals.resize(kept * k);
    forms.resize(kept);
    facets.forms = std::move(forms);
    facets.across.assign(kept * k, 0);
    if (!joinByHash(facets, kept, k))
        return joinBySort(facets, kept, k) && kept > 0;
    return kept > 0;
}

}  // namespace hullpeel
