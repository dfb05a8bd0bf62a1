// The program name in failure lines, the start-up interrupt handling, the
// one report line of a failed run, and the ends of a run.
#pragma once

#include <string>
#include <string_view>

// From argv[0]: the part after its last "/".
void setProgramName(std::string_view argv0);
const std::string& programName();

// Until the first hull command starts, SIGINT ends the run with the line
// "PROG: interrupted" and status 252, without flushing standard output.
void installStartupInterruptHandler();

constexpr int kInterruptedStatus = 252;

// Flushes standard output (ignoring a failure) and writes
// "PROG: failureText\n" to standard error, unbuffered.
void reportError(std::string_view failureText);

// Exit statuses of the two ends of a run.
int endRunNormally();
int endRunFailed(std::string_view failureText);
