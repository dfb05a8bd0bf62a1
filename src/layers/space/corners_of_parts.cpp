/*
 * Splits a candidate list into spatially compact parts, runs a caller-supplied hull on them
 * concurrently, and merges the surviving row numbers into one sorted list. The recursive cutter
 * works on a private copy of the candidates, and each parallel task replaces its own part with
 * that part's corners, so the tasks share no output slot and need no lock.
 */
#include "space/corners_of_parts.h"

#include <algorithm>
#include <limits>
#include <thread>

#include "threads/pool_use.h"

namespace hullpeel {

namespace {

void cutInto(const DistinctRows& rows, std::span<uint32_t> range, size_t count,
             std::vector<std::vector<uint32_t>>& parts) {
    if (count <= 1 || range.size() < 2) {
        parts.emplace_back(range.begin(), range.end());
        return;
    }
    const size_t d = rows.dimension;
    size_t widest = 0;
    // Starting below zero lets axis 0 win even when the rows coincide on it.
    double widestExtent = -1;
    for (size_t a = 0; a < d; ++a) {
        double low = std::numeric_limits<double>::infinity(), high = -low;
        for (uint32_t r : range) {
            low = std::min(low, rows.row(r)[a]);
            high = std::max(high, rows.row(r)[a]);
        }
        // Halves first, so that values near the largest doubles do not overflow.
        if (high / 2 - low / 2 > widestExtent) {
            widestExtent = high / 2 - low / 2;
            widest = a;
        }
    }
    const size_t first = count / 2;
    // Rows are shared in proportion to parts: 10 rows for 5 parts give first = 2 and cut = 4, so 4
    // rows go to 2 parts and 6 to 3.
    const size_t cut = range.size() * first / count;
    // A partition is enough here, a full sort is not needed; rows tied at the cut may fall on
    // either side.
    std::nth_element(range.begin(), range.begin() + static_cast<std::ptrdiff_t>(cut), range.end(),
                     [&](uint32_t a, uint32_t b) { return rows.row(a)[widest] < rows.row(b)[widest]; });
    cutInto(rows, range.first(cut), first, parts);
    cutInto(rows, range.subspan(cut), count - first, parts);
}

}  // namespace

bool takesParts(const PartsTuning& tuning, size_t dimension, size_t candidates) {
    return candidates >= tuning.from && dimension <= tuning.upToDimension &&
           poolConcurrency() >= tuning.fromThreads;
}

std::vector<std::vector<uint32_t>> compactPartsNd(const DistinctRows& rows, std::span<const uint32_t> candidates,
                                                  size_t count) {
    // Copied because the cuts reorder their range in place.
    std::vector<uint32_t> ordered(candidates.begin(), candidates.end());
    std::vector<std::vector<uint32_t>> parts;
    // No part is empty: each cut leaves at least one row a part on each side.
    cutInto(rows, ordered, std::clamp<size_t>(count, 1, std::max<size_t>(1, candidates.size())), parts);
    return parts;
}

std::vector<uint32_t> cornersOfParts(const DistinctRows& rows, std::span<const uint32_t> candidates,
                                     const PartsTuning& tuning, const std::function<void()>& check,
                                     const PartCorners& partCorners) {
    if (candidates.empty())
        return {};
    const size_t threads = poolConcurrency();
    // With 4 threads and 4,096 rows a part, 20,000 candidates give max(8, 4) = 8 parts, and
    // 100,000 give 24.
    const size_t count =
        std::max<size_t>(2 * threads, candidates.size() / std::max<size_t>(1, tuning.rowsPerPart));
    std::vector<std::vector<uint32_t>> parts = compactPartsNd(rows, candidates, count);
    const std::thread::id caller = std::this_thread::get_id();
    const std::function<void()> partCheck = [&] {
        if (check && std::this_thread::get_id() == caller)
            check();
    };
    // TBB stops the parts not yet begun when one throws, and rethrows here.
    forOnPool(size_t{0}, parts.size(), [&](size_t p) { parts[p] = partCorners(parts[p], partCheck); });
    std::vector<uint32_t> joined;
    for (const auto& part : parts)
        joined.insert(joined.end(), part.begin(), part.end());
    // Part order follows the spatial cuts, so sorting restores increasing row numbers.
    std::sort(joined.begin(), joined.end());
    return joined;
}

}  // namespace hullpeel
