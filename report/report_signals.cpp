/*
 * Installs one handler for interrupt, termination and hang-up, which removes the temporary file,
 * says on standard error why the report stopped, and exits with the signal's status.
 */
#include "report_signals.h"

#include <signal.h>
#include <unistd.h>

#include <cstring>

#include "exit_status.h"
#include "output_files.h"

namespace {

// Only async-signal-safe calls here.
void Stop(int signal) {
  RemoveTheTemporaryFile();
  const char* said = signal == SIGINT   ? "\nemberlux-report: interrupted\n"
                     : signal == SIGHUP ? "\nemberlux-report: hung up\n"
                                        : "\nemberlux-report: terminated\n";
  ssize_t ignored = write(2, said, strlen(said));
  (void)ignored;
  // Unlike exit, _exit runs no exit handlers and flushes no stdio buffers, neither of which is
  // allowed in a signal handler.
  _exit(ExitForSignal(signal));
}

}  // namespace

void RemoveTemporaryOnSignals() {
  struct sigaction action;
  memset(&action, 0, sizeof action);
  action.sa_handler = Stop;
  sigemptyset(&action.sa_mask);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, s);
  for (int s : {SIGINT, SIGTERM, SIGHUP}) sigaction(s, &action, nullptr);
}
