#include "process/signals.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <string>

#include "base/failures.h"

namespace {

// The handler may not allocate, so its line is made here beforehand; the
// string is never changed once the handler is installed.
std::string& startupLine() {
    static std::string line;
    return line;
}
const char* startupLineData = nullptr;
size_t startupLineSize = 0;
int startupStatus = 1;

bool setAction(int signo, void (*action)(int)) {
    struct sigaction sa {};
    sa.sa_handler = action;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;
    return ::sigaction(signo, &sa, nullptr) == 0;
}

void setActionOrThrow(int signo, void (*action)(int)) {
    if (!setAction(signo, action))
        throw ioFailure(IOStage::installHandler, errno);
}

// The stop is carried out in the handler itself: the process may be blocked
// in a system call (an open or read of a FIFO), and ending here is safe
// because nothing the run has written needs finishing, and standard output
// is deliberately not flushed. A second SIGINT cannot arrive meanwhile: the
// signal is blocked while its handler runs.
void onStartupInterrupt(int) {
    const char* data = startupLineData;
    size_t size = startupLineSize;
    while (size > 0) {
        ssize_t n = ::write(STDERR_FILENO, data, size);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        data += n;
        size -= static_cast<size_t>(n);
    }
    ::_exit(startupStatus);
}

}  // namespace

void installStartupInterruptHandler(std::string_view line, int status) {
    startupLine() = line;
    startupLineData = startupLine().data();
    startupLineSize = startupLine().size();
    startupStatus = status;
    setAction(SIGINT, onStartupInterrupt);
}

void ignoreInterrupts() {
    setActionOrThrow(SIGINT, SIG_IGN);
    setActionOrThrow(SIGQUIT, SIG_IGN);
}

void restoreDefaultInterrupts() {
    setActionOrThrow(SIGINT, SIG_DFL);
    setActionOrThrow(SIGQUIT, SIG_DFL);
}

void endByInterrupt(int signo) {
    ::raise(signo);
    // Only reached if the signal could not end the process (blocked by the
    // parent, for one): end it the way the shell reports that signal.
    ::_exit(128 + signo);
}

void defaultInterruptsInChild() {
    setAction(SIGINT, SIG_DFL);
    setAction(SIGQUIT, SIG_DFL);
}
