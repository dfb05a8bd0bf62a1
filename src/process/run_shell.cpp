#include "process/run_shell.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>

#include "base/failures.h"
#include "process/signals.h"

extern char** environ;

namespace {

// vfork rather than fork: the child shares the parent's memory until it
// execs, so starting it costs the same whether the tool holds ten points or
// a million. Between vfork and exec the child only resets its own signal
// dispositions (they are per process, not shared) and execs or exits.
pid_t startShell(const std::string& commandLine) {
    char shell[] = "/bin/sh";
    char dashC[] = "-c";
    char* argv[] = {shell, dashC, const_cast<char*>(commandLine.c_str()), nullptr};
    pid_t pid = ::vfork();
    if (pid == 0) {
        defaultInterruptsInChild();
        ::execve(shell, argv, environ);
        ::_exit(127);
    }
    if (pid < 0)
        throw ioFailure(IOStage::runCommand, errno, "/bin/sh");
    return pid;
}

// Ctrl-C at a terminal reaches the whole process group, the hull and the
// tool alike. The tool ignores it while the hull runs, so the hull's end by
// it (or the shell's report of that, 130 and 131) must end the tool as
// well: otherwise the run would go on with a cut-off hull output.
int interruptThatEnded(int wstatus) {
    if (WIFSIGNALED(wstatus) && (WTERMSIG(wstatus) == SIGINT || WTERMSIG(wstatus) == SIGQUIT))
        return WTERMSIG(wstatus);
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 128 + SIGINT)
        return SIGINT;
    if (WIFEXITED(wstatus) && WEXITSTATUS(wstatus) == 128 + SIGQUIT)
        return SIGQUIT;
    return 0;
}

int32_t statusOf(int wstatus) {
    if (WIFEXITED(wstatus))
        return WEXITSTATUS(wstatus);
    if (WIFSIGNALED(wstatus))
        return WTERMSIG(wstatus) + (WCOREDUMP(wstatus) ? 128 : 0);
    return wstatus;
}

}  // namespace

int32_t runShell(const std::string& commandLine) {
    ignoreInterrupts();
    pid_t pid = startShell(commandLine);
    int wstatus = 0;
    while (::waitpid(pid, &wstatus, 0) < 0) {
        if (errno != EINTR)
            throw ioFailure(IOStage::waitForProcess, errno);
    }
    restoreDefaultInterrupts();
    if (int signo = interruptThatEnded(wstatus))
        endByInterrupt(signo);
    return statusOf(wstatus);
}
