/*
 * Keeps what a signal must clean up in globals that ordinary code sets and the handler reads. The
 * handler kills and reaps the build before the server, unlinks the temporary file, says so and
 * leaves through _exit, which runs no exit handlers or destructors.
 */
#include "stop_signals.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <initializer_list>

namespace {

volatile sig_atomic_t childGroup = 0;
volatile sig_atomic_t serverPid = 0;
// The temporary file being written, removed when a signal ends the runner.
char tempPath[4096];
volatile sig_atomic_t tempSet = 0;

void Say(const char* text) {
  ssize_t ignored = write(2, text, strlen(text));
  (void)ignored;
}

// Only async-signal-safe calls from here on.
void Stop(int signal) {
  const pid_t group = childGroup, server = serverPid;
  int status;
  // Zero means no build is running; kill with a group of 0 would hit the runner's own process
  // group.
  if (group > 0) {
    kill(-group, SIGKILL);
    waitpid(group, &status, 0);
  }
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, &status, 0);
  }
  if (tempSet) unlink(tempPath);
  Say(signal == SIGINT ? "\nemberlux-compare: interrupted; stopped the build and the server\n"
                       : "\nemberlux-compare: terminated; stopped the build and the server\n");
  _exit(128 + signal);
}

}  // namespace

void StopOnSignals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = Stop;
  sigemptyset(&action.sa_mask);
  // All three signals stay blocked while the handler runs, so a second one cannot cut into its
  // clean-up.
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}

void WatchChild(pid_t processGroup) { childGroup = processGroup; }
void WatchServer(pid_t pid) { serverPid = pid; }

void RemoveOnSignal(const char* path) {
  tempSet = 0;
  if (!path || strlen(path) >= sizeof tempPath) return;
  memcpy(tempPath, path, strlen(path) + 1);
  tempSet = 1;
}
