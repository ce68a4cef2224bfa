/*
 * Turns this process's CPU affinity mask into one CPU to run on or a printable list. Both public
 * functions read the mask afresh through the same helper, whose ascending vector is empty when the
 * read fails. Nothing is pinned here; the caller gets only a number.
 */
#include "placement.h"

#include <sched.h>

#include <vector>

namespace {

std::vector<int> Allowed() {
  std::vector<int> cpus;
  cpu_set_t set;
  CPU_ZERO(&set);
  if (sched_getaffinity(0, sizeof set, &set) != 0) return cpus;
  for (int c = 0; c < CPU_SETSIZE; ++c)
    if (CPU_ISSET(c, &set)) cpus.push_back(c);
  return cpus;
}

}  // namespace

int ChooseCpu(int requested, std::string& error) {
  const std::vector<int> cpus = Allowed();
  if (cpus.empty()) {
    error = "cannot read which CPUs this process may use";
    return -1;
  }
  if (requested >= 0) {
    for (int c : cpus)
      if (c == requested) return c;
    error = "CPU " + std::to_string(requested) + " is not one this process may use (" +
            AllowedCpus() + ")";
    return -1;
  }
  // CPU 0 takes most of the machine's interrupts: avoid it when there is a choice.
  for (int c : cpus)
    if (c != 0) return c;
  return cpus.front();
}

std::string AllowedCpus() {
  const std::vector<int> cpus = Allowed();
  std::string list;
  for (size_t i = 0; i < cpus.size();) {
    size_t j = i;
    while (j + 1 < cpus.size() && cpus[j + 1] == cpus[j] + 1) ++j;
    // Each pass writes one run of consecutive numbers: {0,1,2,5} gives "0-2", then "5", joined as
    // "0-2,5".
    if (!list.empty()) list += ",";
    list += std::to_string(cpus[i]);
    if (j > i) list += "-" + std::to_string(cpus[j]);
    i = j + 1;
  }
  return list;
}
