// The processor time of the whole process, every thread's: a run that
// keeps to one thread spends no more of it than of wall time.
#pragma once

#include <sys/resource.h>

inline double processorSeconds() {
    rusage use{};
    getrusage(RUSAGE_SELF, &use);
    auto seconds = [](const timeval& t) { return double(t.tv_sec) + 1e-6 * double(t.tv_usec); };
    return seconds(use.ru_utime) + seconds(use.ru_stime);
}
