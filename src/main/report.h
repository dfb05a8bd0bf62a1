// The program name in failure lines, the one report line of a failed run,
// and the ends of a run.
#pragma once

#include <string>
#include <string_view>

// From argv[0]: the part after its last "/".
void setProgramName(std::string_view argv0);
const std::string& programName();

// The status of a run stopped by SIGINT before its first hull command.
constexpr int kInterruptedStatus = 252;

// "PROG: interrupted\n", the start-up interrupt handler's line.
std::string interruptedLine();

// Flushes standard output (ignoring a failure) and writes
// "PROG: failureText\n" to standard error, unbuffered.
void reportError(std::string_view failureText);

// Exit statuses of the two ends of a run.
int endRunNormally();
int endRunFailed(std::string_view failureText);
