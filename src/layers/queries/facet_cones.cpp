/*
 * Sorts a hull's facets into groups of similar outward direction and gives each group one test
 * that can show a query inside all its facets. The grouping comes first and yields a facet order
 * and the groups' ends; the filters must be put in that order before the cones are built, because
 * building reads them by position. Each cone keeps an axis and its facets' worst ratios around the
 * centre, and the query test reads only those.
 */
#include "queries/facet_cones.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace hullpeel {

namespace {

constexpr size_t kGroupFacets = 32;  // at most, in whole blocks
constexpr double kRelative = 0x1p-30;
constexpr double kAbsolute = 0x1p-40;

// The unit outward normal of facet f, or zeros for a facet without a filter.
void unitNormal(const std::vector<double>& filters, size_t m, size_t f, double* u) {
    const double* row = filters.data() + f * (m + 3);
    double norm = 0;
    for (size_t i = 0; i < m; ++i)
        norm += row[i] * row[i];
    norm = std::sqrt(norm);
    for (size_t i = 0; i < m; ++i)
        u[i] = std::isfinite(row[m + 1]) && norm > 0 ? row[i] / norm : 0.0;
}

// Appends the ends from left to right, so they come out increasing. Here first is a multiple of
// the block size at every call, since the outer call starts at 0 and each cut lies whole blocks
// further on.
void split(std::vector<uint32_t>& order, size_t first, size_t end, const std::vector<double>& units, size_t m,
           size_t blockSize, std::vector<uint32_t>& ends) {
    if (end - first <= kGroupFacets) {
        ends.push_back(static_cast<uint32_t>(end));
        return;
    }
    // Cuts across the coordinate where the unit normals range widest. Starting at -1 lets
    // identical normals, of width 0, still pick an axis.
    size_t axis = 0;
    double widest = -1;
    for (size_t i = 0; i < m; ++i) {
        double low = INFINITY, high = -INFINITY;
        for (size_t j = first; j < end; ++j) {
            low = std::min(low, units[order[j] * m + i]);
            high = std::max(high, units[order[j] * m + i]);
        }
        if (high - low > widest) {
            widest = high - low;
            axis = i;
        }
    }
    // The halves start on a block.
    size_t middle = first + ((end - first) / 2 + blockSize - 1) / blockSize * blockSize;
    // A full sort is not needed, only the smaller values before the cut. With blocks of 8, 50
    // facets have their half, 25, rounded up to 32, giving runs of 32 and 18.
    std::nth_element(order.begin() + static_cast<std::ptrdiff_t>(first), order.begin() + static_cast<std::ptrdiff_t>(middle),
                     order.begin() + static_cast<std::ptrdiff_t>(end),
                     [&](uint32_t a, uint32_t b) { return units[a * m + axis] < units[b * m + axis]; });
    split(order, first, middle, units, m, blockSize, ends);
    split(order, middle, end, units, m, blockSize, ends);
}

}  // namespace

std::vector<uint32_t> coneOrder(const std::vector<double>& filters, size_t m, size_t blockSize,
                                std::vector<uint32_t>& ends) {
    const size_t facets = filters.size() / (m + 3);
    std::vector<double> units(facets * m);
    for (size_t f = 0; f < facets; ++f)
        unitNormal(filters, m, f, units.data() + f * m);
    std::vector<uint32_t> order(facets);
    std::iota(order.begin(), order.end(), 0u);
    ends.clear();
    if (facets > 0)
        split(order, 0, facets, units, m, blockSize, ends);
    return order;
}

FacetCones facetCones(const std::vector<double>& filters, size_t m, const std::vector<uint32_t>& ends,
                      std::vector<double> centre) {
    FacetCones cones;
    cones.m = m;
    cones.centre = std::move(centre);
    double centreLargest = 0;
    for (double v : cones.centre)
        centreLargest = std::max(centreLargest, std::fabs(v));
    const size_t stride = m + 3;
    std::vector<double> axis(m), unit(m);
    for (size_t g = 0, first = 0; g < ends.size(); first = ends[g], ++g) {
        std::fill(axis.begin(), axis.end(), 0.0);
        for (size_t f = first; f < ends[g]; ++f) {
            unitNormal(filters, m, f, unit.data());
            for (size_t i = 0; i < m; ++i)
                axis[i] += unit[i];
        }
        double norm = 0;
        for (double v : axis)
            norm += v * v;
        norm = std::sqrt(norm);
        // Normals that cancel out leave no direction; the group keeps a zero axis and is refused
        // below.
        bool usable = norm > 0;
        for (double& v : axis)
            v = usable ? v / norm : 0.0;
        double spread = 0, slopeRatio = 0, boundRatio = 0, depth = INFINITY;
        for (size_t f = first; f < ends[g] && usable; ++f) {
            const double* row = filters.data() + f * stride;
            double s = 0, residual = 0, normal = 0, atCentre = -row[m];
            for (size_t i = 0; i < m; ++i) {
                s += row[i] * axis[i];
                normal += row[i] * row[i];
                atCentre += row[i] * cones.centre[i];
            }
            for (size_t i = 0; i < m; ++i) {
                const double e = row[i] - s * axis[i];
                residual += e * e;
            }
            residual = std::sqrt(residual);
            // Added to the centre's side value, so that the depth counts only what is certain.
            const double errorAtCentre = row[m + 1] * centreLargest + row[m + 2];
            // Within 60 degrees of the axis, so that the residual's rounding
            // (2^-48 of the normal) stays far below the spread's margin.
            usable = s > 0.5 * std::sqrt(normal) && std::isfinite(row[m + 1]) && atCentre + errorAtCentre < 0;
            spread = std::max(spread, residual / s);
            slopeRatio = std::max(slopeRatio, row[m + 1] / s);
            boundRatio = std::max(boundRatio, row[m + 2] / s);
            depth = std::min(depth, -(atCentre + errorAtCentre) / s);
        }
        // A depth of -infinity survives the scaling below and makes coneHolds return false before
        // it reads the other ratios.
        if (!usable || !std::isfinite(spread + slopeRatio + boundRatio + depth))
            depth = -INFINITY;
        cones.groups.insert(cones.groups.end(), axis.begin(), axis.end());
        // Upper bounds are widened and a positive depth is shrunk, so the margins can only make
        // the test harder to pass.
        cones.groups.push_back(spread * (1 + kRelative) + kAbsolute);
        cones.groups.push_back(slopeRatio * (1 + kRelative));
        cones.groups.push_back(boundRatio * (1 + kRelative));
        cones.groups.push_back(depth * (1 - kRelative));
        cones.ranges.push_back(static_cast<uint32_t>(first));
        cones.ranges.push_back(ends[g]);
    }
    return cones;
}

// False means only that the group is not settled. For example, with axis (1, 0), spread 0.1, depth
// 1 and no error terms, w = (0.5, 0.5) gives about 0.5 + 0.071 < 1 and holds, while w = (0.95,
// 0.5) gives 0.95 + 0.107 and does not.
bool coneHolds(const FacetCones& cones, size_t g, const double* own, double largest) {
    const size_t m = cones.m;
    const double* group = cones.groups.data() + g * (m + 4);
    const double depth = group[m + 3];
    if (!(depth > 0))
        return false;
    double along = 0, length = 0;
    for (size_t i = 0; i < m; ++i) {
        const double w = own[i] - cones.centre[i];
        along += group[i] * w;
        length += w * w;
    }
    length = std::sqrt(length) * (1 + kRelative);
    const double spreadTerm = (group[m] + kAbsolute) * length, errorTerm = group[m + 1] * largest + group[m + 2];
    // The sum's own rounding, far below 2^-40 of its terms.
    const double margin = kAbsolute * (std::fabs(along) + spreadTerm + errorTerm);
    return along + spreadTerm + errorTerm + margin < depth;
}

}  // namespace hullpeel
