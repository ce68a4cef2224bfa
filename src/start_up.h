// What the run driver checks and keeps around SDL's start: open standard
// streams, and the actions for SIGINT and SIGTERM that were in force.
#pragma once

#include <signal.h>

// False when standard output or standard error is closed. With output
// closed, the X connection would take its descriptor and the printout would
// be written into the display's socket.
bool StandardStreamsOpen(bool& outputOpen, bool& errorOpen);

// The actions of SIGINT and SIGTERM at one moment.
struct StopActions {
  struct sigaction interrupt, terminate;
};

// SDL_Init replaces the default actions of SIGINT and SIGTERM with handlers
// that only queue a quit event, which this program never reads: saved before
// it and put back after, a signal ends a run at once with its usual status,
// and one ignored at start (nohup, a shell's background job) stays ignored.
StopActions SaveStopActions();
void RestoreStopActions(const StopActions& saved);
