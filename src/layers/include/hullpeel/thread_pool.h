// The thread pool (TBB's workers): started once, with as many workers as
// could start then, and never grown. TBB starts a worker lazily, inside
// its own code, and a start that fails there (pthread_create under a
// memory limit) ends the process by std::terminate instead of failing the
// call; so the pool's workers are all started up front, after a trial of
// as many threads of ours, and a run asks for no more than that.
//
// A process forked while its pool exists has no pool: the child holds
// TBB's state as the parent's threads left it at the fork (locks they
// held, controls on their stacks, workers that are gone), so in the child
// every step runs on the calling thread and TBB is never entered. The
// layers do not depend on the thread count.
#pragma once

#include <cstddef>
#include <cstdint>

namespace hullpeel {

// Starts the pool now, once per process. Runs of few points never need it
// (pool_use.h); a long-lived caller (the Python module) starts it up front,
// while its process is small and before a memory limit set later.
void startThreadPool();

// Allocates the calling thread's thread-local blocks, the library's and
// the C++ runtime's, now. glibc allocates a block at a thread's first
// touch of it and ends the process ("cannot allocate memory for
// thread-local data") where that fails, and a thread's first exception
// touches the runtime's: a bad_alloc thrown for the first time in a
// thread, out of memory, would end the process there. Every thread that
// does the library's work calls this first.
void touchThreadLocals();

// How many of `wanted` new threads with stacks of `stack` bytes the
// process can afford. Without an address-space limit (RLIMIT_AS), all of
// them. Under one, each costs its stack and the malloc arena glibc
// reserves at its first allocation (64 MiB of address space), and a
// thread whose first allocation fails ends the process (above): new
// threads take at most half the room left.
unsigned affordableThreads(unsigned wanted, size_t stack);

// False in a process forked from one whose pool had started.
bool poolUsable();

// The threads a run asked to use `requested` (0: every hardware thread)
// gets on the pool: at most the workers that started and the caller; 1
// where the pool is not usable. Starts the pool.
unsigned poolThreads(uint64_t requested);

}  // namespace hullpeel
