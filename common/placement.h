// Where the builds, their Xvfb and the benchmark run. SDL 1.2's flip waits
// for the X server, so a presenting build and its server hand the processor
// back and forth every frame; on a virtual machine each wake-up of an idle
// CPU costs far more than the work. The work is sequential, so one CPU for
// both loses nothing and makes the figures repeatable; the benchmark's
// kernels are spared the scheduler's moves (a cold cache each) likewise.
#pragma once

#include <sched.h>

#include <string>

// The CPUs this process may run on (empty when they cannot be read).
cpu_set_t AllowedCpuSet();

// The CPU to place the runs on among `allowed`: `requested` when it is one of
// them, otherwise (requested < 0) the first allowed CPU that is not CPU 0
// (which takes most of the machine's interrupts), or CPU 0 when it is the
// only one. -1, with `error` set, for a CPU not allowed or none at all.
int ChooseCpu(const cpu_set_t& allowed, int requested, std::string& error);

// The same among the CPUs this process may run on.
int ChooseCpu(int requested, std::string& error);

// As Linux lists CPUs: "0-3,8,10-11".
std::string DescribeCpus(const cpu_set_t& cpus);

// The CPUs this process may run on, so listed.
std::string AllowedCpus();
