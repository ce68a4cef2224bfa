// The CPU the runs go on, held for the runner's life with a lock that a
// second runner sees: two runners on one CPU would disturb every run of
// both (a presenting build took 6.6 s instead of 2.7 s so). The lock is an
// abstract Unix socket's name, which the kernel frees when the runner (and
// its keeper) end, however they end: no file is left behind.
#pragma once

#include <sched.h>

#include <string>

// Takes `chosen` among `allowed`. When another runner holds it and it was
// chosen for us (`named` false), the next allowed CPU that is free is taken
// instead, CPU 0 last; when it was named (--cpu N), or every allowed CPU is
// held, it is shared, and `notice` says so. Returns the CPU to use.
int TakeCpu(const cpu_set_t& allowed, int chosen, bool named, std::string& notice);

// Holds the lock of `cpu` from now until the process ends; false when
// another process holds it.
bool HoldCpu(int cpu);

// In the keeper, just started: the runner's locks are left to the runner
// alone (they go when it ends, however it ends), and the keeper holds a
// second name of each instead until it has stopped what the runner
// started. A runner that finds a CPU free but that name held waits for the
// keeper rather than calling the CPU taken.
void HandLocksToKeeper();
