/*
 * Runs a program as a child process and collects what it writes and how it ends. runProgram forks,
 * sets up the child's descriptors and signals before execv, then polls the pipes in the parent
 * until they close and only then waits for the child. runBinary and runHullpeel build the argument
 * list and pass through to it.
 */
#include "support/run_binary.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <stdexcept>

std::string hullpeelBinary() { return HULLPEEL_BINARY; }

std::string findOnPath(const std::string& name) {
    const char* path = std::getenv("PATH");
    // Used when PATH is unset; a PATH that is set but empty gives no candidates.
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0; start <= dirs.size();) {
        size_t end = dirs.find(':', start);
        if (end == std::string::npos)
            end = dirs.size();
        std::string candidate = dirs.substr(start, end - start) + "/" + name;
        // An empty entry, as between two colons, is skipped and not taken as the current
        // directory.
        if (end > start && ::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        start = end + 1;
    }
    return "";
}
std::string sourceDir() { return HULLPEEL_SOURCE_DIR; }

namespace {

// Seconds on the monotonic clock, so setting the system time does not move a deadline.
double now() {
    timespec ts;
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) + static_cast<double>(ts.tv_nsec) / 1e9;
}

// Does one read per call. At end of file or on an error it closes fd and sets the caller's
// variable to -1, which is how the loop in runProgram learns that the stream is done; after EINTR
// the descriptor stays open for the next turn.
void drainInto(int& fd, std::string& into) {
    char buffer[65536];
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
        into.append(buffer, static_cast<size_t>(n));
    } else if (n == 0 || errno != EINTR) {
        ::close(fd);
        fd = -1;
    }
}

}  // namespace

RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options,
                     const std::string& arg0) {
    int outPipe[2] = {-1, -1}, errPipe[2];
    bool captureOut = options.stdoutPath.empty() && !options.stdoutClosedPipe;
    if ((captureOut && ::pipe(outPipe) != 0) || ::pipe(errPipe) != 0)
        throw std::runtime_error("pipe failed");
    // The read end goes before the child starts, so its first write meets
    // a pipe without readers.
    int deadPipe[2] = {-1, -1};
    if (options.stdoutClosedPipe) {
        if (::pipe(deadPipe) != 0)
            throw std::runtime_error("pipe failed");
        ::close(deadPipe[0]);
    }
    pid_t pid = ::fork();
    if (pid < 0)
        throw std::runtime_error("fork failed");
    if (pid == 0) {
        if (options.ownProcessGroup)
            ::setpgid(0, 0);
        // This comes before the opens and execv, so relative paths for stdin, stdout and the
        // program count from workingDir.
        if (!options.workingDir.empty() && ::chdir(options.workingDir.c_str()) != 0)
            ::_exit(126);
        int in = ::open(options.stdinPath.c_str(), O_RDONLY);
        if (in >= 0) {
            ::dup2(in, 0);
            ::close(in);
        }
        if (options.stdoutClosedPipe) {
            ::dup2(deadPipe[1], 1);
        } else if (captureOut) {
            ::dup2(outPipe[1], 1);
        } else {
            int out = ::open(options.stdoutPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
            ::dup2(out, 1);
            ::close(out);
        }
        ::dup2(errPipe[1], 2);
        // The copies on 0 to 2 stay; the pipes' original descriptors and others below 1024
        // inherited from the test must not reach the program.
        for (int fd = 3; fd < 1024; ++fd)
            ::close(fd);
        ::signal(SIGPIPE, options.ignoreSigpipe ? SIG_IGN : SIG_DFL);
        ::signal(SIGINT, SIG_DFL);
        ::signal(SIGQUIT, SIG_DFL);
        // A blocked signal stays blocked across execv, so the mask is emptied for the program to
        // receive its signals.
        sigset_t none;
        sigemptyset(&none);
        ::sigprocmask(SIG_SETMASK, &none, nullptr);
        std::vector<char*> args;
        // Only the name the program sees changes; execv still takes its path from argv[0] and does
        // not search PATH.
        std::string first = arg0.empty() ? argv[0] : arg0;
        args.push_back(first.data());
        for (size_t i = 1; i < argv.size(); ++i)
            args.push_back(const_cast<char*>(argv[i].c_str()));
        args.push_back(nullptr);
        ::execv(argv[0].c_str(), args.data());
        ::_exit(125);
    }
    int outFd = -1;
    if (options.stdoutClosedPipe)
        ::close(deadPipe[1]);
    // The parent has to close its write ends: with one left open, read would never report end of
    // file and the loop below would not finish.
    if (captureOut) {
        ::close(outPipe[1]);
        outFd = outPipe[0];
    }
    ::close(errPipe[1]);
    int errFd = errPipe[0];
    // Runs before the deadline is set, so its time does not count, and before any output is read,
    // so a child that fills a pipe blocks until it returns.
    if (options.whileRunning)
        options.whileRunning(pid);

    RunResult result;
    double deadline = now() + options.timeoutSeconds;
    // Ends when both streams are closed, not when the child exits: a descendant that still holds
    // one keeps the loop going.
    while (outFd >= 0 || errFd >= 0) {
        pollfd fds[2];
        int count = 0;
        if (outFd >= 0) fds[count++] = {outFd, POLLIN, 0};
        if (errFd >= 0) fds[count++] = {errFd, POLLIN, 0};
        // Waking at least every 200 ms lets the deadline be checked even when the child writes
        // nothing.
        int ready = ::poll(fds, static_cast<nfds_t>(count), 200);
        if (now() > deadline) {
            ::kill(pid, SIGKILL);
            result.timedOut = true;
            // Moved on by an hour so that the kill is not repeated on each turn while the
            // remaining output is drained.
            deadline = now() + 3600;
        }
        if (ready <= 0)
            continue;
        for (int i = 0; i < count; ++i) {
            // Reading a descriptor without an event could block; a hang-up also sets revents, so
            // end of file gets to drainInto.
            if (fds[i].revents == 0)
                continue;
            if (fds[i].fd == outFd)
                drainInto(outFd, result.out);
            else
                drainInto(errFd, result.err);
        }
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    // Just one of the two fields is set and the other keeps its default: exit 3 gives exitStatus 3
    // and termSignal 0.
    if (WIFEXITED(status))
        result.exitStatus = WEXITSTATUS(status);
    else if (WIFSIGNALED(status))
        result.termSignal = WTERMSIG(status);
    return result;
}

RunResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                    const std::string& workingDir, RunOptions options) {
    std::vector<std::string> argv{binary};
    argv.insert(argv.end(), args.begin(), args.end());
    // The parameter replaces any workingDir already in options, which is the function's own copy.
    options.workingDir = workingDir;
    return runProgram(argv, options);
}

RunResult runHullpeel(const std::vector<std::string>& args, const std::string& workingDir,
                      RunOptions options) {
    return runBinary(hullpeelBinary(), args, workingDir, std::move(options));
}
