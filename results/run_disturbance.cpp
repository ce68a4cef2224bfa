/*
 * Turns one run's measurements into shares of its wall time, and those into the first reason, if
 * any, to mark the run.
 */
#include "run_disturbance.h"

#include <algorithm>

#include "run_coverage.h"

double StealShare(const RunMeasures& m) {
  if (m.stealSeconds < 0 || m.wallSeconds <= 0) return -1;
  return m.stealSeconds / m.wallSeconds;
}

double OffCpuShare(const RunMeasures& m) {
  if (m.cpuSeconds < 0 || m.wallSeconds <= 0) return -1;
  double busy = m.cpuSeconds;
  if (m.presents) {
    // Without the server's time, its drawing would pass for waiting.
    if (m.serverCpuSeconds < 0) return -1;
    busy += m.serverCpuSeconds;
  }
  // Two processes' CPU time can overlap and exceed the wall time, hence the floor at 0; 8 s with 6
  // + 1 busy gives 0.125.
  return std::max(0.0, (m.wallSeconds - busy) / m.wallSeconds);
}

std::string Disturbance(const RunMeasures& m) {
  const double steal = StealShare(m), off = OffCpuShare(m);
  // First what the printout leaves out: the more precise reason of the two.
  const std::string uncovered = UncoveredLife(m.wallSeconds, m.printedSeconds);
  if (!uncovered.empty()) return uncovered;
  // An unknown share is -1 and so never passes a mark.
  if (steal > kStealShareMark)
    return "steal " + std::to_string(int(steal * 100 + 0.5)) + "% of its time";
  if (off > kOffCpuShareMark)
    return "off the CPU " + std::to_string(int(off * 100 + 0.5)) + "% of its time";
  return "";
}
