/*
 * Probes descriptors 1 and 2 with a harmless fcntl query, and uses sigaction with one pointer null
 * to only read or only write an action.
 */
#include "start_up.h"

#include <fcntl.h>

bool StandardStreamsOpen(bool& outputOpen, bool& errorOpen) {
  outputOpen = fcntl(1, F_GETFD) != -1;
  errorOpen = fcntl(2, F_GETFD) != -1;
  return outputOpen && errorOpen;
}

StopActions SaveStopActions() {
  StopActions saved;
  sigaction(SIGINT, nullptr, &saved.interrupt);
  sigaction(SIGTERM, nullptr, &saved.terminate);
  return saved;
}

void RestoreStopActions(const StopActions& saved) {
  sigaction(SIGINT, &saved.interrupt, nullptr);
  sigaction(SIGTERM, &saved.terminate, nullptr);
}
