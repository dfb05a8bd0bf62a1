// The certified hull: the set's flat first (flat_frame.h), then on its
// axes qhull proposes (the hull of parts on threads, then the hull of what
// they keep) and certified_hull.cpp checks; a proposal that misses rows is
// made again with them, and one that fails its certificate gives way to
// the triangulation (triangulated_hull.h).
#include "space/exact_hull_nd.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>
#include <optional>

#include "hull/qhull_rows.h"
#include "space/certified_hull.h"
#include "space/exact_orientation_nd.h"
#include "space/flat_frame.h"
#include "space/hull_lookahead.h"
#include "space/triangulated_hull.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// Sets from this size are proposed by the hull of parts: a part of 4,096
// rows in 4-d keeps about a tenth of them, so the final hull is small.
// Smaller sets (and 8-d sets, whose parts keep most of their rows) are
// hulled whole.
constexpr size_t kPartsFrom = 8192;
constexpr size_t kRowsPerPart = 4096;
// Proposals again with the rows a certificate found outside.
constexpr int kMostProposals = 3;

// qhull sees each axis moved to about [-1, 1] by a power of two: it
// crashes on coordinates beyond about 1e154 and loses sets near the
// smallest doubles, and it only proposes. Its normals come back to the
// rows' axes by the same powers (any positive multiple of a normal serves
// the certificate).
QhullFrame qhullFrameOf(const HullInput& in) {
    const size_t k = in.axes.size();
    QhullFrame frame{std::vector<double>(k), std::vector<int>(k)};
    for (size_t a = 0; a < k; ++a) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (uint32_t r : in.subset) {
            double v = in.rows[size_t{r} * in.dimension + in.axes[a]];
            low = std::min(low, v);
            high = std::max(high, v);
        }
        double half = high / 2 - low / 2;
        frame.exponents[a] = half > 0 ? std::ilogb(half) + 1 : 0;
        frame.centre[a] = std::ldexp(high, -frame.exponents[a]) / 2 + std::ldexp(low, -frame.exponents[a]) / 2;
    }
    return frame;
}

std::vector<double> packedOn(const HullInput& in, const QhullFrame& frame, std::span<const uint32_t> positions) {
    const size_t k = in.axes.size();
    std::vector<double> packed(positions.size() * k);
    for (size_t j = 0; j < positions.size(); ++j) {
        const double* row = in.rows.data() + size_t{in.subset[positions[j]]} * in.dimension;
        for (size_t a = 0; a < k; ++a)
            packed[j * k + a] = std::ldexp(row[in.axes[a]], -frame.exponents[a]) - frame.centre[a];
    }
    return packed;
}

void normalsOnRows(std::vector<double>& normals, const QhullFrame& frame) {
    const size_t k = frame.exponents.size();
    const int most = *std::max_element(frame.exponents.begin(), frame.exponents.end());
    for (size_t j = 0; j < normals.size(); ++j)
        normals[j] = std::ldexp(normals[j], most - frame.exponents[j % k]);
}

// The rows the parts' hulls keep (positions in the subset), or every row.
std::vector<uint32_t> partsKeep(const HullInput& in, const QhullFrame& frame) {
    std::vector<uint32_t> all(in.subset.size());
    for (uint32_t p = 0; p < all.size(); ++p)
        all[p] = p;
    const unsigned threads = poolConcurrency();
    if (in.subset.size() < kPartsFrom || threads < 2 || in.axes.size() > 6)
        return all;
    const size_t count = std::min<size_t>(size_t{threads} * 2, in.subset.size() / kRowsPerPart);
    std::vector<std::vector<uint32_t>> kept(count);
    forOnPool(size_t{0}, count, [&](size_t part) {
        std::vector<uint32_t> positions;
        for (size_t p = part; p < all.size(); p += count)
            positions.push_back(static_cast<uint32_t>(p));
        QhullResult result = qhullRowVertices(packedOn(in, frame, positions), in.axes.size(), positions);
        kept[part] = result.vertices ? std::move(*result.vertices) : std::move(positions);
    });
    std::vector<uint32_t> joined;
    for (auto& part : kept)
        joined.insert(joined.end(), part.begin(), part.end());
    std::sort(joined.begin(), joined.end());
    return joined;
}

CertifiedHullNd lineHull(std::span<const double> rows, size_t d, std::span<const uint32_t> subset,
                         const FlatFrame& frame) {
    const uint32_t axis = frame.axes[0];
    auto value = [&](uint32_t r) { return rows[size_t{r} * d + axis]; };
    auto [low, high] = std::minmax_element(subset.begin(), subset.end(),
                                           [&](uint32_t a, uint32_t b) { return value(a) < value(b); });
    CertifiedHullNd hull{d, 1, frame.axes, frame.frame, {std::min(*low, *high), std::max(*low, *high)},
                         {*low, *high}, {1, -1}};
    return hull;
}

// The rows on the flat's axes, each axis times a power of two that brings
// its largest magnitude near 1 where every value stays exact: orientation
// signs do not change, and the intervals neither overflow nor underflow
// (a 5-d lattice times 2^-1000 took 8 s of exact rationals, 0.5 s so).
std::vector<double> workingRows(std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                                const FlatFrame& frame) {
    const size_t k = frame.axes.size();
    std::vector<double> working(subset.size() * k);
    for (size_t a = 0; a < k; ++a) {
        double largest = 0;
        for (uint32_t r : subset)
            largest = std::max(largest, std::fabs(rows[size_t{r} * dimension + frame.axes[a]]));
        int exponent = largest > 0 ? std::ilogb(largest) : 0;
        for (size_t j = 0; j < subset.size(); ++j) {
            double v = rows[size_t{subset[j]} * dimension + frame.axes[a]];
            double scaled = std::ldexp(v, -exponent);
            if (std::ldexp(scaled, exponent) != v) {
                exponent = 0;
                break;
            }
            working[j * k + a] = scaled;
        }
        if (exponent == 0)
            for (size_t j = 0; j < subset.size(); ++j)
                working[j * k + a] = rows[size_t{subset[j]} * dimension + frame.axes[a]];
    }
    return working;
}

HullInput inputOf(const PreparedHull& prepared) {
    return {prepared.working, prepared.ownAxes.size(), prepared.positions, prepared.ownAxes, {}};
}

PreparedHull prepareHull(std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                         const std::function<void()>& check, ProposalMerging merging) {
    PreparedHull prepared;
    prepared.subset.assign(subset.begin(), subset.end());
    prepared.frame = flatFrameOf(rows, dimension, subset);
    const size_t k = prepared.frame.axes.size();
    if (k < 2)
        return prepared;
    prepared.working = workingRows(rows, dimension, subset, prepared.frame);
    prepared.positions.resize(subset.size());
    prepared.ownAxes.resize(k);
    std::iota(prepared.positions.begin(), prepared.positions.end(), 0u);
    std::iota(prepared.ownAxes.begin(), prepared.ownAxes.end(), 0u);
    const HullInput in = inputOf(prepared);
    prepared.qhullFrame = qhullFrameOf(in);
    prepared.proposed = partsKeep(in, prepared.qhullFrame);
    prepared.merging = merging;
    prepared.facets = qhullRowFacets(packedOn(in, prepared.qhullFrame, prepared.proposed), k, check, merging);
    return prepared;
}

// The next layer's proposal is made from the peel's rows, when `guessing`.
struct NextProposal {
    std::span<const double> rows;
    size_t dimension;
    HullLookahead* lookahead;  // the peel's, or none
    bool guessing;
};

CertifiedHullNd hullOnWorkingRows(PreparedHull& prepared, const std::function<void()>& check,
                                  const NextProposal& next) {
    const HullInput in = inputOf(prepared);
    const size_t k = in.axes.size();
    std::vector<uint32_t>& proposed = prepared.proposed;
    // Unmerged proposals first; a set whose unmerged proposal fails its
    // certificate (rows on common facets, where qhull's merging is what
    // makes the facets' pieces meet) is proposed merged from then on, and
    // so is the rest of its peel (integer rows, 4-d, 20,000 of 0..19: 14.5 s
    // with both proposals each layer, against 11.5 s merged alone).
    ProposalMerging merging = prepared.merging;
    for (int round = 0; round < kMostProposals; ++round) {
        QhullFacets facets = round == 0 && merging == prepared.merging
                                 ? std::move(prepared.facets)
                                 : qhullRowFacets(packedOn(in, prepared.qhullFrame, proposed), k, check, merging);
        if (!facets.built)
            break;
        normalsOnRows(facets.normals, prepared.qhullFrame);
        CertifyOutcome outcome =
            round == 0 && next.guessing
                ? certifyAndGuess(in, prepared, std::move(facets), check, *next.lookahead,
                                  [&](std::span<const uint32_t> guess, const std::function<void()>& guessCheck) {
                                      return prepareHull(next.rows, next.dimension, guess, guessCheck, merging);
                                  })
                : certifyFacets(in, proposed, std::move(facets));
        if (outcome.certified)
            return std::move(outcome.hull);
        if (outcome.outside.empty() && merging == ProposalMerging::unmerged) {
            merging = ProposalMerging::merged;
            if (next.lookahead)
                next.lookahead->merging = merging;
            --round;
            continue;
        }
        if (outcome.outside.empty())
            break;
        proposed.insert(proposed.end(), outcome.outside.begin(), outcome.outside.end());
        std::sort(proposed.begin(), proposed.end());
    }
    return triangulatedHull(in, check);
}

}  // namespace

CertifiedHullNd certifiedHullNd(std::span<const double> rows, size_t dimension, std::span<const uint32_t> subset,
                                const std::function<void()>& check, HullLookahead* lookahead) {
    std::optional<PreparedHull> made;
    bool guessing = lookahead != nullptr;
    if (lookahead) {
        const bool hit = lookahead->next && std::equal(subset.begin(), subset.end(), lookahead->next->subset.begin(),
                                                        lookahead->next->subset.end());
        if (hit) {
            made = std::move(lookahead->next);
            lookahead->missesInARow = 0;
        } else if (lookahead->next) {
            lookahead->missesInARow = std::min(lookahead->missesInARow + 1, 7u);
            lookahead->layersWithout = 1u << (lookahead->missesInARow - 1);
        }
        lookahead->next.reset();
        guessing = lookahead->layersWithout == 0;
        if (!guessing)
            --lookahead->layersWithout;
    }
    PreparedHull prepared =
        made ? std::move(*made)
             : prepareHull(rows, dimension, subset, check,
                           lookahead ? lookahead->merging : ProposalMerging::unmerged);
    const FlatFrame& frame = prepared.frame;
    const size_t k = frame.axes.size();
    if (k == 0)
        return CertifiedHullNd{dimension, 0, {}, frame.frame, {subset[0]}, {}, {}};
    if (k == 1)
        return lineHull(rows, dimension, subset, frame);
    const NextProposal next{rows, dimension, lookahead, guessing};
    CertifiedHullNd hull = hullOnWorkingRows(prepared, check, next);
    hull.dimension = dimension;
    hull.axes = frame.axes;
    hull.frame = frame.frame;
    for (uint32_t& v : hull.vertices)
        v = subset[v];
    std::sort(hull.vertices.begin(), hull.vertices.end());
    for (uint32_t& r : hull.facets)
        r = subset[r];
    return hull;
}

int facetOrientation(const CertifiedHullNd& hull, std::span<const double> rows, size_t facet, const double* q) {
    const size_t k = hull.affineDimension;
    std::vector<const double*> points(k + 1);
    for (size_t i = 0; i < k; ++i)
        points[i] = rows.data() + size_t{hull.facets[facet * k + i]} * hull.dimension;
    points[k] = q;
    return orientationOnAxes(points, hull.axes);
}

bool inAffineHull(const CertifiedHullNd& hull, std::span<const double> rows, const double* q) {
    FlatFrame frame{hull.frame, hull.axes};
    if (hull.affineDimension == 0) {
        const double* only = rows.data() + size_t{hull.frame[0]} * hull.dimension;
        return std::equal(only, only + hull.dimension, q);
    }
    return axisOffFrame(frame, rows, hull.dimension, q) < 0;
}

bool inCertifiedHull(const CertifiedHullNd& hull, std::span<const double> rows, const double* q) {
    if (!inAffineHull(hull, rows, q))
        return false;
    for (size_t f = 0; f < hull.facetCount(); ++f)
        if (facetOrientation(hull, rows, f, q) == -hull.facetSigns[f])
            return false;
    return true;
}

}  // namespace hullpeel
