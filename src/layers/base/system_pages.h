// Vectors whose memory comes straight from the system's pages, for the few
// arrays of a large run that are filled once, in parallel, and freed while
// others of their size are built: the neighbour lists of the triangulation
// blocks and the joined adjacency. malloc keeps what such vectors free in
// its arenas (only the top of a heap goes back), so a block's lists freed
// as soon as they are joined lowered no peak; unmapped, they do. And a
// new element is left as the page holds it, zero on a fresh page, so
// growing the joined array does not touch its pages before they are
// written. At 10^7 cube points, with the lists unmapped as they were
// copied and the points in index order freed before the triangulation,
// the peak RSS went from 2664 MiB to 1887 MiB.
#pragma once

#include <sys/mman.h>

#include <cstddef>
#include <new>
#include <utility>
#include <vector>

namespace hullpeel {

// Arrays from this size on are advised into huge pages.
inline constexpr size_t kHugePagesFrom = size_t{1} << 22;

template <typename T>
struct SystemPages {
    using value_type = T;

    SystemPages() = default;
    template <typename U>
    SystemPages(const SystemPages<U>&) {}

    T* allocate(size_t n) {
        if (n == 0)
            return nullptr;
        void* at = ::mmap(nullptr, n * sizeof(T), PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (at == MAP_FAILED)
            throw std::bad_alloc();
        // Large arrays in huge pages where the system gives them on
        // request (only advice: nothing changes where it does not). At
        // 10^7 cube points, seven threads, the nearest points' search took
        // 3.1 s against 4.8 and 5.3 s, the one-sided pairs' pass 0.50
        // against 0.91 and 1.0 s, the hulls 20.1 and 20.9 s against 22 and
        // 27 s (load 8 to 12, two runs by turns), at the same peak: 4 kB
        // pages cost a fault and a TLB entry each.
        if (n * sizeof(T) >= kHugePagesFrom)
            (void)::madvise(at, n * sizeof(T), MADV_HUGEPAGE);
        return static_cast<T*>(at);
    }
    void deallocate(T* at, size_t n) {
        if (at)
            ::munmap(at, n * sizeof(T));
    }

    // Default-initialised (trivial types: not written) when grown without a
    // value; a vector grown after it shrank holds its old values there.
    template <typename U>
    void construct(U* at) {
        ::new (static_cast<void*>(at)) U;
    }
    template <typename U, typename... Args>
    void construct(U* at, Args&&... args) {
        ::new (static_cast<void*>(at)) U(std::forward<Args>(args)...);
    }

    friend bool operator==(const SystemPages&, const SystemPages&) { return true; }
};

template <typename T>
using PageVector = std::vector<T, SystemPages<T>>;

}  // namespace hullpeel
