// Child processes that cannot outlive the test that started them.
#include "test_process.h"

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <thread>

extern char** environ;

pid_t startTestProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       int keepOpen) {
    if (arguments.empty()) return -1;
    // Both pointer arrays borrow the callers' strings and are filled before the fork, since
    // allocating in the child would not be async-signal-safe.
    std::vector<char*> argv;
    for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (const std::string& entry : environment) envp.push_back(const_cast<char*>(entry.c_str()));
    envp.push_back(nullptr);
    // Taken before the fork: if the test dies before prctl takes effect, no death signal comes,
    // and the child can only notice that its parent has changed.
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid != 0) {
        // Set from both sides, so the group exists whichever runs first.
        if (pid > 0) setpgid(pid, pid);
        return pid;
    }
    // Only async-signal-safe calls from here to exec.
    setpgid(0, 0);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    if (getppid() != parent) _exit(127);  // the test ended before the line above
    if (keepOpen >= 0) {
        const int flags = fcntl(keepOpen, F_GETFD);
        if (flags >= 0) fcntl(keepOpen, F_SETFD, flags & ~FD_CLOEXEC);
    }
    // Returns only on failure, which the caller sees as exit status 127, not as -1. The PATH
    // searched is the test's own, not one in envp.
    execvpe(argv[0], argv.data(), envp.data());
    _exit(127);
}

std::vector<std::string> environmentWith(const std::vector<std::string>& first, const std::string& droppedPrefix) {
    std::vector<std::string> environment = first;
    for (char** entry = environ; *entry; ++entry) {
        // rfind from position 0 matches only at the start. An empty prefix would match every
        // entry, so it is tested first and drops nothing.
        if (droppedPrefix.empty() || std::string(*entry).rfind(droppedPrefix, 0) != 0) environment.push_back(*entry);
    }
    return environment;
}

bool reapTestProcess(pid_t pid, int& status, bool block) {
    siginfo_t info{};
    // WNOWAIT leaves an ended child as a zombie, which holds its number until the waitpid below.
    if (waitid(P_PID, id_t(pid), &info, WEXITED | WNOWAIT | (block ? 0 : WNOHANG)) != 0) {
        // Reaped already: it has ended, and its status is gone with it.
        status = -1;
        return errno == ECHILD;
    }
    // With WNOHANG, waitid also succeeds while the child still runs, leaving si_pid 0.
    if (info.si_pid != pid) return false;
    kill(-pid, SIGKILL);
    return waitpid(pid, &status, 0) == pid;
}

void stopTestProcess(pid_t pid, int signal, int graceMilliseconds) {
    if (pid <= 0) return;
    kill(-pid, signal);
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(graceMilliseconds);
    int status = 0;
    // Polls every 20 ms; a grace of 0 still allows one look before the kill.
    while (!reapTestProcess(pid, status, false)) {
        if (std::chrono::steady_clock::now() >= end) {
            kill(-pid, SIGKILL);
            reapTestProcess(pid, status, true);
            return;
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
}
