// Where emberlux-bench runs: one CPU of those it may use, so that the
// scheduler moving it between CPUs (each move a cold cache and a wake-up of
// an idle CPU) does not show up in its figures.
#pragma once

#include <string>

#include "placement.h"  // which CPU: the runner's choice, shared

struct PlacementOptions {
  bool pin = true;    // false with --no-pin
  int cpu = -1;       // --cpu N, or -1 to let the benchmark choose
  std::string error;  // a usage error, to print; empty when the options are sound
};

// Takes --no-pin, --cpu N and --cpu=N out of argv (argc shrinks to match),
// leaving Google Benchmark's options (--benchmark_*, --v, --help, and all
// after "--"), in order, for it. Any other option is a usage error.
PlacementOptions TakePlacementOptions(int& argc, char** argv);
