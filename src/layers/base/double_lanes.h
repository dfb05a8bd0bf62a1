// Loops written once for GCC's vectors of two doubles (SSE2's width, sure
// to be there on x86-64) and of four (AVX2's, where the processor has it).
#pragma once

namespace hullpeel {

using Two = double __attribute__((vector_size(2 * sizeof(double))));
using Four = double __attribute__((vector_size(4 * sizeof(double))));

// Whether this processor runs AVX2; a file keeps the answer in a constant
// of its own set before main, so that its hot loops test no guard.
inline bool processorHasAvx2() {
#if defined(__x86_64__) || defined(__i386__)
    __builtin_cpu_init();
    return __builtin_cpu_supports("avx2") != 0;
#else
    return false;
#endif
}

}  // namespace hullpeel
