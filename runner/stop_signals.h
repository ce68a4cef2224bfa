// Stopping the runner from outside (Ctrl-C, `kill PID`, a hang-up, a job
// controller's time-out) stops what it started too: the build that is
// running, with everything in its process group, and the Xvfb server. The
// first such signal ends the run that is going; the runner then prints the
// table of the runs that finished, writes every file asked for (marked
// incomplete) and exits with 128 + the signal's number (130 for SIGINT, 143
// for SIGTERM, 129 for SIGHUP). A second signal, sent once that writing has
// begun, stops it at once: the build and the server killed, the temporary
// file and the folders it made removed. A hang-up again, or a signal within
// a few milliseconds of the first (closing a terminal sends SIGHUP twice),
// is the same stop. Killed outright (SIGKILL, which no handler
// sees), a keeper process that outlives it does the same.
#pragma once

#include <sys/types.h>

#include <string>

// Installs the handlers for SIGINT, SIGTERM and SIGHUP, and for SIGTSTP
// (Ctrl-Z: the build's group and the server stop with the runner and go on
// with it), and ignores SIGPIPE
// (a reader of the progress that went away costs the progress, not the
// run; the children get the default action back).
void StopOnSignals();

// How often the runner was stopped (Ctrl-Z) so far, and for how long in
// all: a run during which this changed was interrupted.
int StopsSoFar();

// From now on a second stopping signal stops the runner at once: called
// when the runs are over and the writing of what finished begins.
void WritingWhatFinished();

// A folder the runner made (for --save), removed by a stop at once when it
// is empty then; the deepest last.
void RemoveOnStopAtOnce(const std::string& folder);

// The first stopping signal received, or 0.
int StopRequested();
double StoppedSecondsSoFar();

// Starts the keeper: a small process of its own group, with a pipe from the
// runner that closes when the runner ends, however it ends. Then it kills
// the build's process group and the server that it was last told of. The
// build itself dies with the runner (PR_SET_PDEATHSIG), but that reaches
// only the direct child, not what the build started.
void StartKeeper();

// What a signal must stop: the process group of the build now running (0:
// none), and the server (0: none).
void WatchChild(pid_t processGroup);
void WatchServer(pid_t pid);

// The process group of the last build watched (0: none yet), and the keeper
// (0: none): what the search for a build's leftovers must know.
pid_t LastChildGroup();
pid_t KeeperPid();

// Waits up to `ms` milliseconds for the child `pid` to end, reaping it;
// false when it is still there. Async-signal-safe.
bool ReapWithin(pid_t pid, int ms, int* status = nullptr);

// Ends the child `leader` and its process group: `first` to the group, then
// SIGKILL to whatever is left of it once the leader has ended or `graceMs`
// have passed (a child it started may ignore `first`). Async-signal-safe.
void EndGroup(pid_t leader, int first, int graceMs);

// Ends the keeper and waits for it (bounded), so that nothing of the
// runner's is left when its exit status is returned. Async-signal-safe;
// also run at exit.
void StopKeeper();

// Ends the child `pid`: `first` (SIGTERM, say), then SIGKILL when it is still
// there after `graceMs`. Every wait bounded. Async-signal-safe.
void EndChild(pid_t pid, int first, int graceMs, int* status = nullptr);
