// Small runs stay off the thread pool: TBB's first arena takes about
// 0.9 ms to start (measured on a 15-core machine: its library loads and
// its topology probe), as long as peeling 10^3 points takes.
#pragma once

#include <tbb/parallel_for.h>
#include <tbb/parallel_sort.h>

#include <algorithm>
#include <cstddef>

namespace hullpeel {

// Runs of fewer points than this never start the pool; work on fewer
// items than this is done on the calling thread.
inline constexpr size_t kPoolFrom = 4096;

template <class It, class... Less>
void sortOnPoolIfLarge(It begin, It end, Less... less) {
    if (static_cast<size_t>(end - begin) < kPoolFrom)
        std::sort(begin, end, less...);
    else
        tbb::parallel_sort(begin, end, less...);
}

// f(k) for k in [0, count), on the pool when `items` (the work behind
// them) are many.
template <class F>
void forEachOnPoolIfLarge(size_t count, size_t items, F&& f) {
    if (items < kPoolFrom) {
        for (size_t k = 0; k < count; ++k)
            f(k);
    } else {
        tbb::parallel_for(size_t{0}, count, f);
    }
}

}  // namespace hullpeel
