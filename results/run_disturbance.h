// What the machine did during one run besides the build's own work, and
// whether that disturbed the run: worked out from what the runner measured
// (run_measures.h reads it) or what a results file holds of it.
#pragma once

#include <string>

// What the machine did during one run, besides the build's own work (-1:
// not known).
struct RunMeasures {
  double wallSeconds = 0;        // start to exit, as the runner timed it
  double cpuSeconds = -1;        // the build's CPU time, user and system
  double serverCpuSeconds = -1;  // the Xvfb's CPU time meanwhile (ours only)
  double stealSeconds = -1;      // steal on its CPU (the average CPU's when not placed)
  long involuntarySwitches = -1; // times the kernel took the CPU from it
  bool presents = false;         // it drew through the server
  int retries = 0;               // runs of it before this one that were disturbed
  int interruptions = 0;         // runs of it before this one that were stopped (Ctrl-Z)
  double printedSeconds = -1;   // the run's time by its printout (run_coverage.h)
};

// A run is disturbed when the machine took from it more than a share of its
// time that its own noise could hide:
// - steal over 3% (the noise mark's threshold): a virtual machine's other
//   tenants had its CPU, and the run's time grew by about that share;
// - off the CPU over 10%: wall time that neither the build nor the Xvfb it
//   draws through spent on a CPU. A build is single-threaded and CPU-bound,
//   and a presenting one waits only for its server, whose CPU time counts;
//   what is left is start-up (loading, the window: tens of milliseconds of a
//   run of seconds) and waiting for a CPU that something else had. 10% is
//   well above the start-up and well below what a busy CPU takes. Runs on a
//   display whose server is not ours, whose CPU time is unknown, are judged
//   on steal alone when they present.
constexpr double kStealShareMark = 0.03;
constexpr double kOffCpuShareMark = 0.10;
double StealShare(const RunMeasures& m);   // -1 when unknown
double OffCpuShare(const RunMeasures& m);  // -1 when unknown
// Why a run is disturbed ("steal 5% of its time"), or "" when it is not.
std::string Disturbance(const RunMeasures& m);
