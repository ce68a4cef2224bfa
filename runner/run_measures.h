// What the machine did during a run besides the build: the time a virtual
// machine's other tenants took from the CPU (steal), and the CPU time of
// another process (the Xvfb server the build draws through).
#pragma once

#include <sys/types.h>

// Seconds of steal so far on `cpu`, from /proc/stat; for -1 (a run left
// where the system puts it) the average over all CPUs. -1 when unknown.
double StealSeconds(int cpu);

// User and system CPU seconds of a running process so far, from
// /proc/PID/stat; -1 when unknown (no such process).
double ProcessCpuSeconds(pid_t pid);
