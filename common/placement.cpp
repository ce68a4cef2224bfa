/*
 * Reads the process's CPU mask, picks one CPU from it and prints it as ranges, with an empty mask
 * standing for a failed read.
 */
#include "placement.h"

cpu_set_t AllowedCpuSet() {
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) CPU_ZERO(&set);
  return set;
}

int ChooseCpu(const cpu_set_t& allowed, int requested, std::string& error) {
  if (requested >= 0) {
    if (requested < CPU_SETSIZE && CPU_ISSET(requested, &allowed)) return requested;
    error = "CPU " + std::to_string(requested) + " is not one this process may use (allowed: " +
            DescribeCpus(allowed) + ")";
    return -1;
  }
  int first = -1;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &allowed)) continue;
    if (cpu != 0) return cpu;
    // CPU 0 is only remembered here; it is returned if the loop ends without finding another.
    first = cpu;
  }
  if (first < 0) error = "no CPU is allowed to this process";
  return first;
}

int ChooseCpu(int requested, std::string& error) {
  return ChooseCpu(AllowedCpuSet(), requested, error);
}

std::string DescribeCpus(const cpu_set_t& cpus) {
  std::string text;
  for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu) {
    if (!CPU_ISSET(cpu, &cpus)) continue;
    int last = cpu;
    while (last + 1 < CPU_SETSIZE && CPU_ISSET(last + 1, &cpus)) ++last;
    if (!text.empty()) text += ',';
    text += std::to_string(cpu);
    if (last > cpu) text += '-' + std::to_string(last);
    // The loop goes on after the run just printed: with 0 to 3 and 8 set, "0-3" moves it to 4, and
    // ",8" follows.
    cpu = last;
  }
  return text;
}

std::string AllowedCpus() { return DescribeCpus(AllowedCpuSet()); }
