// What the command sets up for its own process before it starts, and the
// one place a failure line is printed from.
#pragma once

#include "direct/failure_text.h"

// Ignores SIGPIPE (a reader that went away is a write failure like any
// other), fits malloc's arenas into a limited address space, and turns an
// exception that escapes a thread into a failure line and status 1.
void setUpProcess();

// The half-written file to remove should a thread's failure end the
// process, where no destructor runs; nullptr when there is none. `path`
// must stay valid until it is replaced.
void removeOnFailure(const char* path);

// Prints the failure's line on standard error, unless another thread has
// already printed one, and returns its status.
int reportFailure(const Failure& failure);
