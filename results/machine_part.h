// What the machine did during a build's runs, summed up once from each run's
// measures (run_disturbance.h) for every output that shows it: the medians
// of the CPU times, the worst run's shares of its time, how many runs it
// disturbed and how many were made again.
#pragma once

#include "result_set.h"

struct MachinePart {
  int runs = 0;       // runs whose measures were taken
  int disturbed = 0;  // of them, those the machine disturbed (SetBuild::disturbed)
  int again = 0;      // runs made again before them: disturbed (--retry) or stopped (Ctrl-Z)
  // Medians over the runs; -1: known for none.
  double cpuSeconds = -1, serverCpuSeconds = -1, involuntarySwitches = -1;
  // The worst run's shares of its time off the CPU and stolen from it; -1: not known.
  double offCpuShare = -1, stealShare = -1;
};

// Over the build's measured runs; each run's disturbance as the set holds it
// (worked out once, when the run was added or read).
MachinePart MachinePartOf(const SetBuild& build);
