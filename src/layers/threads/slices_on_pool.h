// A long loop cut into slices so that the run's progress and interruption
// checks are answered between them.
#pragma once

#include <algorithm>
#include <cstddef>
#include <functional>

#include "threads/pool_use.h"

namespace hullpeel {

// range(from, to) over [0, count) in slices of `slice`, each on the pool
// when it is large (in chunks of 256), `check` on this thread after each.
template <class F>
void forSlicesOnPool(size_t count, size_t slice, const std::function<void()>& check, F&& range) {
    for (size_t from = 0; from < count; from += slice) {
        const size_t to = std::min(count, from + slice);
        if (to - from < kPoolFrom)
            range(from, to);
        else
            forOnPool(tbb::blocked_range<size_t>(from, to, 256),
                      [&](const tbb::blocked_range<size_t>& r) { range(r.begin(), r.end()); });
        if (check)
            check();
    }
}

}  // namespace hullpeel
