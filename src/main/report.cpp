#include "main/report.h"

#include <signal.h>
#include <unistd.h>

#include <cerrno>

#include "text/failure.h"
#include "text/standard_output.h"

namespace {

std::string& programNameStore() {
    static std::string name;
    return name;
}

// Written by the handler; prepared beforehand because a signal handler may
// not allocate.
std::string& interruptLine() {
    static std::string line;
    return line;
}
const char* interruptText = nullptr;
size_t interruptSize = 0;
volatile sig_atomic_t stopUnderWay = 0;

void writeAllToStderr(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(STDERR_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

// The stop is carried out in the handler itself: the process may be blocked
// in a system call (an open or read of a FIFO), and ending here is safe
// because nothing the run has written needs finishing, and standard output
// is deliberately not flushed.
void onStartupInterrupt(int) {
    if (stopUnderWay)
        ::_exit(kInterruptedStatus);
    stopUnderWay = 1;
    int saved = errno;
    writeAllToStderr(interruptText, interruptSize);
    errno = saved;
    ::_exit(kInterruptedStatus);
}

}  // namespace

void setProgramName(std::string_view argv0) {
    size_t slash = argv0.rfind('/');
    programNameStore() = std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
    interruptLine() = programNameStore() + ": interrupted\n";
    interruptText = interruptLine().data();
    interruptSize = interruptLine().size();
}

const std::string& programName() {
    return programNameStore();
}

void installStartupInterruptHandler() {
    struct sigaction sa {};
    sa.sa_handler = onStartupInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = 0;  // no SA_RESTART: a blocked call fails with EINTR
    ::sigaction(SIGINT, &sa, nullptr);
}

void reportError(std::string_view failureText) {
    try {
        flushStandardOutput();
    } catch (const IOError&) {
    }
    std::string line = programName();
    line += ": ";
    line += failureText;
    line += '\n';
    writeAllToStderr(line.data(), line.size());
}

int endRunNormally() {
    try {
        flushStandardOutput();
    } catch (const IOError& error) {
        // A lost output must not end as a success.
        reportError(renderIOError(error));
        return 1;
    }
    return 0;
}

int endRunFailed(std::string_view failureText) {
    try {
        flushStandardOutput();
    } catch (const IOError&) {
    }
    reportError(failureText);
    return 1;
}
