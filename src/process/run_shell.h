// Running one command line through /bin/sh and waiting for it.
#pragma once

#include <cstdint>
#include <string>

// Runs "/bin/sh -c commandLine" with the tool's working directory,
// environment and descriptors 0-2, and returns its status: the exit code,
// or the signal number (plus 128 with a core dump), or 127 when the shell
// could not be started. SIGINT and SIGQUIT are ignored in the tool while
// the child runs and have their default actions from then on, in the tool
// and in the child. When the child was ended by one of them (or the shell
// reports that with status 130 or 131), the tool is then ended by the same
// signal instead of returning.
int32_t runShell(const std::string& commandLine);
