// Stopping the runner from outside (Ctrl-C, `kill PID`, a job controller's
// time-out) stops what it started too: the build that is running, with
// everything in its process group, and the Xvfb server. Then the runner exits
// with 128 + the signal's number (130 for SIGINT, 143 for SIGTERM).
#pragma once

#include <sys/types.h>

// Installs the handlers for SIGINT, SIGTERM and SIGHUP.
void StopOnSignals();

// What a signal must stop: the process group of the build now running (0:
// none), and the server (0: none).
void WatchChild(pid_t processGroup);
void WatchServer(pid_t pid);

// A temporary file that a signal removes before the runner exits (null:
// none any more).
void RemoveOnSignal(const char* path);
