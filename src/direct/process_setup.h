// What the command sets up for its own process before it starts, and the
// one place a failure line is printed from.
#pragma once

#include <string_view>

#include "direct/failure_text.h"

// Opens closed descriptors 0 to 2 on /dev/null, so no file the run opens
// takes them; ignores SIGPIPE (a reader that went away is a write failure
// like any other); has SIGINT, SIGTERM, SIGHUP and the other signals that
// end a process remove the temporary first and then end it by that
// signal; fits malloc's arenas into a limited address space; and turns an
// exception that escapes a thread into a failure line and status 1.
void setUpProcess();

// The half-written file, `name` in the open folder `folder`, to remove
// should a signal or a thread's failure end the process, where no
// destructor runs; folder -1 when there is none. The name is copied.
void removeOnFailure(int folder, std::string_view name);

// Prints the failure's line on standard error, unless another thread has
// already printed one, and returns its status.
int reportFailure(const Failure& failure);
