#include "direct/process_setup.h"

#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <exception>

#include "direct/file_io.h"
#include "direct/progress_line.h"

namespace {

std::atomic<bool> reported{false};
std::atomic<const char*> leftover{nullptr};

// glibc gives each thread that allocates while the others do an arena of
// its own, and reserves 64 MiB of address space for each. With every worker
// thread busy that is close to a gigabyte of address space the points never
// use, which `ulimit -v` counts in full. So under such a limit the arenas
// may take a quarter of it at most; without one they stay as they are,
// since fewer arenas make the hulls of the layers slower (at 10^6 points
// and 15 threads, 4 arenas cost a fifth more time, 1 arena twice the time).
constexpr rlim_t arenaReservation = rlim_t{64} << 20;

void fitArenasIntoAddressSpace() {
    rlimit limit;
    if (::getrlimit(RLIMIT_AS, &limit) != 0 || limit.rlim_cur == RLIM_INFINITY)
        return;
    rlim_t arenas = std::max<rlim_t>(1, limit.rlim_cur / 4 / arenaReservation);
    ::mallopt(M_ARENA_MAX, static_cast<int>(std::min<rlim_t>(arenas, 1024)));
}

// An exception that leaves a thread of the library's thread pool (a thread
// it could not start, memory it could not get) would otherwise end the
// process with std::terminate's own text and SIGABRT.
[[noreturn]] void onTerminate() {
    if (reported.exchange(true)) {
        // Another thread prints its line and ends the process.
        for (;;)
            ::pause();
    }
    eraseAnyProgress();
    if (const char* path = leftover.load())
        ::unlink(path);
    int status = 1;
    try {
        std::exception_ptr error = std::current_exception();
        Failure failure = error ? failureOf(error) : engineFailure("unexpected failure");
        status = failure.status;
        writeEverything(2, failure.text);
    } catch (...) {
        // Building the text needs memory too; this one needs none.
        writeEverything(2, outOfMemoryLine);
    }
    ::_exit(status);
}

}  // namespace

void setUpProcess() {
    ::signal(SIGPIPE, SIG_IGN);
    fitArenasIntoAddressSpace();
    std::set_terminate(onTerminate);
}

void removeOnFailure(const char* path) { leftover = path; }

int reportFailure(const Failure& failure) {
    if (!reported.exchange(true))
        writeEverything(2, failure.text);
    return failure.status;
}
