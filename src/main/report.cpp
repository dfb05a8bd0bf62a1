/*
 * Holds the program name and produces the lines and exit statuses that end a run. setProgramName
 * has to come before anything that builds a line, since the name is empty until then. Both ends
 * flush standard output, and a flush that fails turns a normal end into status 1.
 */
#include "main/report.h"

#include <unistd.h>

#include <cerrno>

#include "base/failures.h"
#include "io/standard_output.h"

namespace {

std::string& programNameStore() {
    static std::string name;
    return name;
}

void writeAllToStderr(const char* data, size_t size) {
    while (size > 0) {
        ssize_t n = ::write(STDERR_FILENO, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            // Any error but an interrupted call gives up, as there is nowhere left to report it.
            return;
        }
        data += n;
        size -= static_cast<size_t>(n);
    }
}

}  // namespace

void setProgramName(std::string_view argv0) {
    size_t slash = argv0.rfind('/');
    programNameStore() = std::string(slash == std::string_view::npos ? argv0 : argv0.substr(slash + 1));
}

const std::string& programName() {
    return programNameStore();
}

std::string interruptedLine() {
    return programName() + ": " + std::string(kInterruptedText) + "\n";
}

void reportError(std::string_view failureText) {
    try {
        // Flushed first so that output still buffered comes before the error line; a failed flush
        // must not keep that line from being written.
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

// reportError flushes standard output first; that is the failed run's one
// flush.
int endRunFailed(std::string_view failureText) {
    reportError(failureText);
    return 1;
}
