// Running a program (normally the built hullpeel) as a child with its
// output captured, for end-to-end tests.
#pragma once

#include <functional>
#include <string>
#include <vector>

struct RunOptions {
    std::string workingDir;        // "" keeps the test's directory
    std::string stdinPath = "/dev/null";
    std::string stdoutPath;        // "" captures standard output
    bool stdoutClosedPipe = false; // standard output: a pipe with no reader left
    bool ignoreSigpipe = false;    // start the child with SIGPIPE ignored
    bool ownProcessGroup = false;  // the child leads a new process group,
                                   // as a shell's foreground job does
    double timeoutSeconds = 120;   // then the child is killed (SIGKILL)
    // Runs in the parent once the child has started (for sending signals).
    std::function<void(int pid)> whileRunning;
};

struct RunResult {
    int exitStatus = -1;  // when it exited
    int termSignal = 0;   // when a signal ended it
    bool timedOut = false;
    std::string out;
    std::string err;
};

// argv[0] is the program's path; `arg0` overrides what it sees as argv[0].
RunResult runProgram(const std::vector<std::string>& argv, const RunOptions& options = {},
                     const std::string& arg0 = "");

// hullpeel with the two (or any number of) arguments, in `workingDir`.
// `binary` with `args`, in `workingDir`.
RunResult runBinary(const std::string& binary, const std::vector<std::string>& args,
                    const std::string& workingDir, RunOptions options = {});

RunResult runHullpeel(const std::vector<std::string>& args, const std::string& workingDir,
                      RunOptions options = {});

// A program found on PATH, or "".
std::string findOnPath(const std::string& name);

std::string hullpeelBinary();
std::string sourceDir();
