// The search shared by every dimension's depth: the layers holding a
// query are 0..depth-1 (the hulls are nested), so its depth is found by a
// search over the layer number, galloping from the depth of the query this
// thread answered last, then binary. A dimension brings only its layers'
// location structure and the test "layer k's closed hull holds the query".
#pragma once

#include <tbb/blocked_range.h>
#include <tbb/enumerable_thread_specific.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>
#include <vector>

#include "hullpeel/run_settings.h"
#include "threads/pool_use.h"
#include "threads/small_runs.h"

namespace hullpeel {

// The depth of one query among `layerCount` nested hulls; `in(k)` says
// whether hull k holds it. `lastDepth` is the thread's last answer, and
// becomes this one.
template <class In>
uint32_t searchDepth(uint32_t layerCount, uint32_t& lastDepth, In in) {
    // The depth D is in [lo, hi]: layer lo - 1 holds q (or lo is 0),
    // layer hi does not (or hi is the layer count).
    uint32_t guess = std::min(lastDepth, layerCount);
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
    lastDepth = lo;
    return lo;
}

// Answers all `count` queries on the pool when there are enough of them,
// in the locality order `orderOf()` gives (made on the pool too). `depthOf(row, walker)` gives the
// depth of query `row` with the calling thread's `Walker` (what a thread
// remembers between queries: its last depth, its last cells). `report`
// hears the number of queries left, from the calling thread only, at most
// every 200 ms.
template <class Walker, class OrderOf, class DepthOf>
std::vector<uint32_t> locateQueries(size_t count, unsigned requestedThreads, OrderOf orderOf, DepthOf depthOf,
                                    const std::function<void(size_t left)>& report) {
    std::vector<uint32_t> depths(count, 0);
    if (count == 0)
        return depths;
    onPoolIfLarge(count, requestedThreads, [&] {
        const std::vector<size_t> order = orderOf();
        std::atomic<size_t> done{0};
        const std::thread::id caller = std::this_thread::get_id();
        auto lastReport = std::chrono::steady_clock::now();
        constexpr size_t kCount = 64;  // queries between looks at the clock and the count done
        auto locate = [&](const tbb::blocked_range<size_t>& r, Walker& walker) {
            bool onCaller = std::this_thread::get_id() == caller;
            for (size_t i = r.begin(); i < r.end(); ++i) {
                size_t row = order[i];
                depths[row] = depthOf(row, walker);
                if ((i - r.begin()) % kCount == kCount - 1) {
                    done += kCount;
                    if (onCaller && report) {
                        auto now = std::chrono::steady_clock::now();
                        if (now - lastReport > std::chrono::milliseconds(200)) {
                            lastReport = now;
                            report(order.size() - std::min(done.load(), order.size()));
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
