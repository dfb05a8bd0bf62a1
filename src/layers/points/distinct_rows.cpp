#include "points/distinct_rows.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <numeric>

#include "hullpeel/layer_errors.h"
#include "threads/pool_use.h"

namespace hullpeel {

namespace {

// -0.0 and 0.0 are one value; adding 0.0 turns the first into the second.
// Throws NonFinitePoint for row i's NaN or infinity.
double checked(const PointRows& rows, size_t i, size_t a) {
    double v = rows.coordinates[i * rows.dimension + a];
    if (!std::isfinite(v))
        throw NonFinitePoint(i);
    return v + 0.0;
}

// A row of D values with its input index, sorted as one record. In 2 and
// 3 dimensions the sort moves the values with the index instead of
// reading them through it: at 10^6 cube points the merge took 0.11 to
// 0.18 s against 0.20 to 0.28 s for the sort of indices (three runs each
// by turns, load 30), for 4 bytes a point more while it lasts.
template <size_t D>
struct Record {
    std::array<double, D> values;
    uint32_t index;
};

// The sorted records' runs of equal values as distinct rows. In chunks on
// the pool: each chunk counts the runs that start in it, then, from its
// first run's number, writes their values and the run number of each of
// its records. The writes of distinctOf land anywhere (a record's input
// index). At 10^7 points in the plane the whole merge took 1.2 to 2.0 s
// with the runs walked on one thread, 0.8 to 1.3 s in chunks (three runs
// each by turns, load 30); the same rows, copies and numbers.
template <size_t D>
DistinctRows mergedRuns(const std::vector<Record<D>>& records) {
    const size_t count = records.size();
    auto startsRun = [&](size_t k) { return k == 0 || records[k - 1].values != records[k].values; };
    const size_t chunks = count < kPoolFrom ? 1 : std::min<size_t>(256, count / 2048);
    auto chunkBegin = [&](size_t c) { return count * c / chunks; };
    std::vector<size_t> firstRun(chunks + 1, 0);
    forEachOnPoolIfLarge(chunks, count, [&](size_t c) {
        size_t runs = 0;
        for (size_t k = chunkBegin(c); k < chunkBegin(c + 1); ++k)
            runs += startsRun(k);
        firstRun[c + 1] = runs;
    });
    for (size_t c = 0; c < chunks; ++c)
        firstRun[c + 1] += firstRun[c];
    const size_t distinct = firstRun[chunks];
    DistinctRows out;
    out.dimension = D;
    out.distinctOf.resize(count);
    out.coordinates.resize(distinct * D);
    // Where each run starts among the records, one past the last at the end.
    std::vector<uint32_t> runStart(distinct + 1);
    runStart[distinct] = static_cast<uint32_t>(count);
    forEachOnPoolIfLarge(chunks, count, [&](size_t c) {
        size_t run = firstRun[c];
        for (size_t k = chunkBegin(c); k < chunkBegin(c + 1); ++k) {
            if (startsRun(k)) {
                std::copy(records[k].values.begin(), records[k].values.end(), out.coordinates.begin() + run * D);
                runStart[run++] = static_cast<uint32_t>(k);
            }
            out.distinctOf[records[k].index] = static_cast<uint32_t>(run - 1);
        }
    });
    out.copies.resize(distinct);
    forEachOnPoolIfLarge(chunks, count, [&](size_t c) {
        for (size_t r = distinct * c / chunks; r < distinct * (c + 1) / chunks; ++r)
            out.copies[r] = runStart[r + 1] - runStart[r];
    });
    return out;
}

template <size_t D>
DistinctRows distinctFixed(const PointRows& rows) {
    const size_t count = rows.size();
    std::vector<Record<D>> records(count);
    // Filled on the pool; the row named by a failure is the first bad one
    // in row order, whichever thread met one first.
    std::atomic<size_t> firstBad{count};
    forEachOnPoolIfLarge(count, count, [&](size_t i) {
        for (size_t a = 0; a < D; ++a) {
            double v = rows.coordinates[i * D + a];
            if (!std::isfinite(v)) {
                for (size_t seen = firstBad.load(); i < seen && !firstBad.compare_exchange_weak(seen, i);) {
                }
            }
            records[i].values[a] = v + 0.0;
        }
        records[i].index = static_cast<uint32_t>(i);
    });
    if (firstBad.load() < count)
        throw NonFinitePoint(firstBad.load());
    sortOnPoolIfLarge(records.begin(), records.end(),
                      [](const Record<D>& p, const Record<D>& q) { return p.values < q.values; });
    return mergedRuns(records);
}

DistinctRows distinctAny(const PointRows& rows) {
    const size_t d = rows.dimension, count = rows.size();
    std::vector<double> values(count * d);
    for (size_t i = 0; i < count; ++i)
        for (size_t a = 0; a < d; ++a)
            values[i * d + a] = checked(rows, i, a);
    auto less = [&](uint32_t p, uint32_t q) {
        const double *a = values.data() + size_t{p} * d, *b = values.data() + size_t{q} * d;
        for (size_t k = 0; k < d; ++k)
            if (a[k] != b[k])
                return a[k] < b[k];
        return false;
    };
    std::vector<uint32_t> order(count);
    std::iota(order.begin(), order.end(), 0u);
    sortOnPoolIfLarge(order.begin(), order.end(), less);
    DistinctRows out;
    out.dimension = d;
    out.distinctOf.resize(count);
    out.coordinates.reserve(count * d);
    for (size_t k = 0; k < count; ++k) {
        if (k == 0 || less(order[k - 1], order[k])) {
            const double* p = values.data() + size_t{order[k]} * d;
            out.coordinates.insert(out.coordinates.end(), p, p + d);
            out.copies.push_back(0);
        }
        out.distinctOf[order[k]] = static_cast<uint32_t>(out.copies.size() - 1);
        ++out.copies.back();
    }
    return out;
}

}  // namespace

DistinctRows distinctRowsOf(const PointRows& rows) {
    if (rows.dimension == 3)
        return distinctFixed<3>(rows);
    if (rows.dimension == 2)
        return distinctFixed<2>(rows);
    return distinctAny(rows);
}

}  // namespace hullpeel
