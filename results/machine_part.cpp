/*
 * Sums up a build's per-run measures in one pass: counts and worst shares grow as it goes, while
 * known times are collected and reduced to medians at the end.
 */
#include "machine_part.h"

#include <algorithm>
#include <vector>

#include "run_seconds.h"

MachinePart MachinePartOf(const SetBuild& build) {
  MachinePart p;
  std::vector<double> cpu, server, switches;
  for (size_t k = 0; k < build.measures.size(); ++k) {
    const RunMeasures& m = build.measures[k];
    ++p.runs;
    // The disturbed list may be shorter than the measures; a run past its end counts as
    // undisturbed.
    p.disturbed += k < build.disturbed.size() && !build.disturbed[k].empty();
    p.again += m.retries + m.interruptions;
    // A negative time means not known and stays out of the median.
    if (m.cpuSeconds >= 0) cpu.push_back(m.cpuSeconds);
    if (m.serverCpuSeconds >= 0) server.push_back(m.serverCpuSeconds);
    if (m.involuntarySwitches >= 0) switches.push_back(double(m.involuntarySwitches));
    p.offCpuShare = std::max(p.offCpuShare, OffCpuShare(m));
    p.stealShare = std::max(p.stealShare, StealShare(m));
  }
  auto median = [](std::vector<double> v) { return v.empty() ? -1.0 : Median(v); };
  p.cpuSeconds = median(cpu);
  p.serverCpuSeconds = median(server);
  p.involuntarySwitches = median(switches);
  return p;
}
