#pragma once
// Programs a test starts (an X server, the editor, what the editor starts in turn) belong to
// the test: each runs in a process group of its own, dies with the test process however that
// ends, and is ended with everything it started.
#include <sys/types.h>

#include <string>
#include <vector>

// Starts `arguments[0]` (looked up on the PATH) with `environment` as its whole environment,
// in a new process group led by it, so that stopTestProcess reaches its children too. It is
// killed when the test process ends before it. Optionally `keepOpen` is a descriptor the
// child inherits under the same number (every other descriptor of the test is closed on
// exec as usual). Returns its process id, or -1.
pid_t startTestProcess(const std::vector<std::string>& arguments, const std::vector<std::string>& environment,
                       int keepOpen = -1);

// The test's own environment without the entries whose names begin with `droppedPrefix`,
// after `first` (whose entries then win, as the first of a name is the one programs read).
std::vector<std::string> environmentWith(const std::vector<std::string>& first, const std::string& droppedPrefix);

// True, with its wait status in `status`, once `pid` has ended (waiting for it when `block`);
// what it left running in its group is killed before it is reaped, while the group's number
// cannot yet belong to anyone else. A process reaped before counts as ended, its status -1.
bool reapTestProcess(pid_t pid, int& status, bool block);

// Sends `signal` to the process group of `pid`, waits up to `graceMilliseconds` for the
// leader to end, then kills the group; the leader is reaped. Nothing happens for pid <= 0.
void stopTestProcess(pid_t pid, int signal, int graceMilliseconds);
