// Where emberlux-bench runs: one CPU of those it may use, so that the
// scheduler moving it between CPUs (each move a cold cache and a wake-up of
// an idle CPU) does not show up in its figures.
#pragma once

#include <sched.h>

#include <string>

struct PlacementOptions {
  bool pin = true;    // false with --no-pin
  int cpu = -1;       // --cpu N, or -1 to let the benchmark choose
  std::string error;  // a usage error, to print; empty when the options are sound
};

// Takes --no-pin, --cpu N and --cpu=N out of argv (argc shrinks to match),
// leaving everything else, in order, for Google Benchmark.
PlacementOptions TakePlacementOptions(int& argc, char** argv);

// The CPU to pin to among `allowed`: `requested` when it is one of them,
// otherwise (requested < 0) the first allowed CPU that is not CPU 0, or CPU 0
// when it is the only one. -1, with `error` set, for a CPU not allowed.
int ChooseCpu(const cpu_set_t& allowed, int requested, std::string& error);

// "0-3,8,10-11".
std::string DescribeCpus(const cpu_set_t& cpus);
