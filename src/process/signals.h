// Every signal disposition the tool sets. Over a run SIGINT is first the
// start-up handler, then ignored while a hull command runs, then the default
// action for the rest of the run; SIGQUIT is inherited, then ignored, then
// the default. The child always starts with both at their defaults.
#pragma once

#include <string_view>

// Until the first hull command starts, SIGINT writes `line` to standard
// error and ends the process with `status` at once, without flushing
// standard output. Blocked system calls fail with EINTR (no SA_RESTART).
void installStartupInterruptHandler(std::string_view line, int status);

// SIGINT, then SIGQUIT, ignored: an interrupt typed at the terminal ends
// the hull command, not the tool. This ends the start-up handler for good.
void ignoreInterrupts();
// Both back to their default actions.
void restoreDefaultInterrupts();
// The same, in a vfork child before it execs: no allocation, no throw.
void defaultInterruptsInChild();

// Ends the process by `signo` (SIGINT or SIGQUIT, at its default action by
// now): no message, standard output not flushed, the pass files left.
[[noreturn]] void endByInterrupt(int signo);
