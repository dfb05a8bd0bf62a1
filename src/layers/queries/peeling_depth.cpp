// A query's depth is the number of layers whose closed hull holds it; the
// hulls are nested, so the layers holding it are 0..depth-1 and the depth
// is found by a search over the layer number: a galloping search from the
// depth of the query answered last on this thread, then a binary one.
// "In layer k's hull" is a location in layer k's triangulation
// (layer_triangulations.h) with exact predicates: anything but outside
// its hull or its affine hull (a flat or collinear layer's plane or line;
// a one-point layer's point). The queries go in Z-order, and each thread
// starts its walk in a layer's triangulation from the cell where its last
// walk there ended.
#include "hullpeel/peeling_depth.h"

#include <tbb/enumerable_thread_specific.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <memory>
#include <thread>

#include "base/release_memory.h"
#include "hullpeel/run_settings.h"
#include "points/query_order.h"
#include "queries/ddalpha_convention.h"
#include "queries/layer_triangulations.h"
#include "threads/pool_use.h"
#include "threads/small_runs.h"

namespace hullpeel {

NonFiniteQuery::NonFiniteQuery(size_t at)
    : std::runtime_error("query " + std::to_string(at) + " has a coordinate that is not a finite number"), row(at) {}

namespace {

using CgalPoint = LayerKernel::Point_3;
using Cell = LayerTriangulation::Cell_handle;

struct Box {
    Point3 low, high;
    bool holds(const Point3& p) const {
        return low.x <= p.x && p.x <= high.x && low.y <= p.y && p.y <= high.y && low.z <= p.z && p.z <= high.z;
    }
};

struct LayerHullSet {
    std::vector<std::unique_ptr<LayerTriangulation>> triangulations;
    std::vector<Box> boxes;  // of each layer's points: outside it, outside the hull
};

Box boxOf(const LayerTriangulation& t) {
    auto v = t.finite_vertices_begin();
    Point3 low{v->point().x(), v->point().y(), v->point().z()}, high = low;
    for (; v != t.finite_vertices_end(); ++v) {
        const CgalPoint& p = v->point();
        low = {std::min(low.x, p.x()), std::min(low.y, p.y()), std::min(low.z, p.z())};
        high = {std::max(high.x, p.x()), std::max(high.y, p.y()), std::max(high.z, p.z())};
    }
    return {low, high};
}

// What one thread remembers between queries.
struct Walker {
    std::vector<Cell> lastCell;  // per layer
    uint32_t lastDepth = 0;
};

class DepthSearch {
public:
    explicit DepthSearch(const LayerHullSet& hulls) : hulls_(hulls) {}

    uint32_t depthOf(const Point3& q, Walker& walker) const {
        const auto layerCount = static_cast<uint32_t>(hulls_.triangulations.size());
        if (walker.lastCell.size() != layerCount)
            walker.lastCell.assign(layerCount, Cell());
        CgalPoint p(q.x, q.y, q.z);
        auto in = [&](uint32_t k) { return holds(k, q, p, walker.lastCell[k]); };
        // The depth D is in [lo, hi]: layer lo - 1 holds q (or lo is 0),
        // layer hi does not (or hi is the layer count).
        uint32_t guess = std::min(walker.lastDepth, layerCount);
        uint32_t lo = 0, hi = layerCount;
        if (guess > 0 && !in(guess - 1)) {
            hi = guess - 1;
            for (uint32_t step = 1; hi >= lo + step; step *= 2) {
                uint32_t probe = hi - step;
                if (in(probe)) {
                    lo = probe + 1;
                    break;
                }
                hi = probe;
            }
        } else {
            lo = guess;
            for (uint64_t step = 1; lo + step - 1 < hi; step *= 2) {
                auto probe = static_cast<uint32_t>(lo + step - 1);
                if (!in(probe)) {
                    hi = probe;
                    break;
                }
                lo = probe + 1;
            }
        }
        while (lo < hi) {
            uint32_t mid = lo + (hi - lo) / 2;
            if (in(mid))
                lo = mid + 1;
            else
                hi = mid;
        }
        walker.lastDepth = lo;
        return lo;
    }

private:
    bool holds(uint32_t k, const Point3& q, const CgalPoint& p, Cell& start) const {
        if (!hulls_.boxes[k].holds(q))
            return false;
        LayerTriangulation::Locate_type type;
        int li = 0, lj = 0;
        Cell c = hulls_.triangulations[k]->locate(p, type, li, lj, start);
        if (c != Cell())
            start = c;
        return type != LayerTriangulation::OUTSIDE_CONVEX_HULL && type != LayerTriangulation::OUTSIDE_AFFINE_HULL;
    }

    const LayerHullSet& hulls_;
};

LayerHullSet hullsOf(std::span<const Point3> data, const std::vector<uint32_t>& layers, unsigned threads,
                     const std::function<void()>& tick) {
    LayerHullSet hulls;
    uint32_t layerCount = layerCountOf(layers);
    hulls.triangulations.resize(layerCount);
    hulls.boxes.resize(layerCount);
    triangulateLayers(
        data, layers, threads,
        [&](uint32_t k, std::unique_ptr<LayerTriangulation> t) {
            hulls.boxes[k] = boxOf(*t);
            hulls.triangulations[k] = std::move(t);
        },
        tick);
    return hulls;
}

}  // namespace

std::vector<uint32_t> peelingDepth(std::span<const Point3> data, std::span<const Point3> queries,
                                   LayerOptions options) {
    for (size_t i = 0; i < queries.size(); ++i) {
        const Point3& q = queries[i];
        if (!std::isfinite(q.x) || !std::isfinite(q.y) || !std::isfinite(q.z))
            throw NonFiniteQuery(i);
    }
    std::vector<uint32_t> layers;
    std::vector<Point3> counted;  // ddalpha's rows with a hull of their own
    if (options.convention == DepthConvention::ddalpha) {
        std::vector<double> rows;
        rows.reserve(data.size() * 3);
        for (const Point3& p : data)
            rows.insert(rows.end(), {p.x, p.y, p.z});
        LayeredRows kept = ddalphaLayeredRows({rows, 3}, options);
        for (size_t i = 0; i < kept.layers.size(); ++i)
            counted.push_back({kept.coordinates[3 * i], kept.coordinates[3 * i + 1], kept.coordinates[3 * i + 2]});
        layers = std::move(kept.layers);
        data = counted;
    } else {
        layers = convexLayers(data, options);
    }
    unsigned threads = usableThreads(options.threads);
    auto report = [&](Phase phase, size_t left) {
        if (options.progress)
            options.progress({phase, 0, left});
    };
    report(Phase::hulling, queries.size());
    LayerHullSet hulls = hullsOf(data, layers, threads, [&] { report(Phase::hulling, queries.size()); });
    releaseMemory(layers);
    report(Phase::locating, queries.size());
    std::vector<uint32_t> depths(queries.size(), 0);
    if (queries.empty() || hulls.triangulations.empty())
        return depths;
    onPoolIfLarge(queries.size(), options.threads, [&] {
        std::vector<size_t> order = zOrder(queries);
        DepthSearch search(hulls);
        std::atomic<size_t> done{0};
        const std::thread::id caller = std::this_thread::get_id();
        auto lastReport = std::chrono::steady_clock::now();
        constexpr size_t kCount = 64;  // queries between looks at the clock and the count done
        auto locate = [&](const tbb::blocked_range<size_t>& r, Walker& walker) {
            bool onCaller = std::this_thread::get_id() == caller;
            for (size_t i = r.begin(); i < r.end(); ++i) {
                size_t row = order[i];
                depths[row] = search.depthOf(queries[row], walker);
                if ((i - r.begin()) % kCount == kCount - 1) {
                    done += kCount;
                    if (onCaller) {
                        auto now = std::chrono::steady_clock::now();
                        if (now - lastReport > std::chrono::milliseconds(200)) {
                            lastReport = now;
                            report(Phase::locating, queries.size() - std::min(done.load(), queries.size()));
                        }
                    }
                }
            }
            done += (r.end() - r.begin()) % kCount;
        };
        const tbb::blocked_range<size_t> all(0, order.size(), 256);
        if (!poolUsable() || order.size() < kPoolFrom) {
            Walker walker;
            locate(all, walker);
            return;
        }
        tbb::enumerable_thread_specific<Walker> walkers;
        forOnPool(all, [&](const tbb::blocked_range<size_t>& r) { locate(r, walkers.local()); });
    });
    return depths;
}

}  // namespace hullpeel
