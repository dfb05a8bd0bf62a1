#include "direct/process_setup.h"

#include <fcntl.h>
#include <limits.h>
#include <malloc.h>
#include <signal.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <exception>

#include "direct/file_io.h"
#include "direct/progress_line.h"

namespace {

std::atomic<bool> reported{false};

// The temporary to remove when a signal or a thread's failure ends the
// process, where no destructor runs: a name relative to a folder kept
// open, in a fixed buffer, so that removing it is one unlinkat(2), which a
// signal handler may call. The folder is -1 while the name is not set.
std::atomic<int> leftoverFolder{-1};
char leftoverName[NAME_MAX + 1];

void removeLeftover() {
    int folder = leftoverFolder.load();
    if (folder >= 0)
        ::unlinkat(folder, leftoverName, 0);
}

// The signals whose default action ends the process and which a user, a
// terminal, a batch system or the file size limit (SIGXFSZ, during the
// mesh write) sends. SIGPIPE stays ignored: a reader that went away is a
// write failure with its line.
constexpr int endingSignals[] = {SIGHUP, SIGINT, SIGQUIT, SIGTERM, SIGALRM, SIGUSR1, SIGUSR2, SIGXCPU, SIGXFSZ};

// Removes the temporary, then ends the process by the same signal, so
// that the caller sees what killed it. SA_RESETHAND has restored the
// default action and SA_NODEFER lets raise(3) act at once.
void onEndingSignal(int signal) {
    int saved = errno;
    removeLeftover();
    ::raise(signal);
    errno = saved;
}

void catchEndingSignals() {
    for (int signal : endingSignals) {
        struct sigaction old;
        // A signal ignored by whoever started the command (nohup, a
        // background job) stays ignored.
        if (::sigaction(signal, nullptr, &old) != 0 || old.sa_handler == SIG_IGN)
            continue;
        struct sigaction action {};
        action.sa_handler = onEndingSignal;
        action.sa_flags = SA_RESETHAND | SA_NODEFER;
        sigemptyset(&action.sa_mask);
        ::sigaction(signal, &action, nullptr);
    }
}

// A descriptor 0, 1 or 2 closed at the start would be the next file
// opened, and the mesh would take the progress line or the layers. Each is
// opened on /dev/null, in the direction it is not used in, so that a read
// or a write on it still fails with EBADF as on the closed descriptor.
void fillClosedStandardDescriptors() {
    for (int fd = 0; fd <= 2; ++fd) {
        if (::fcntl(fd, F_GETFD) >= 0 || errno != EBADF)
            continue;
        int opened = ::open("/dev/null", fd == 0 ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != fd)
            ::close(opened);
    }
}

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
    removeLeftover();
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
    fillClosedStandardDescriptors();
    ::signal(SIGPIPE, SIG_IGN);
    catchEndingSignals();
    fitArenasIntoAddressSpace();
    std::set_terminate(onTerminate);
}

void removeOnFailure(int folder, std::string_view name) {
    leftoverFolder = -1;
    if (folder < 0 || name.size() > NAME_MAX)
        return;
    std::memcpy(leftoverName, name.data(), name.size());
    leftoverName[name.size()] = '\0';
    leftoverFolder = folder;
}

int reportFailure(const Failure& failure) {
    if (!reported.exchange(true))
        writeEverything(2, failure.text);
    return failure.status;
}
