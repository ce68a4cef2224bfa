#include "machine_groups.h"

#include <algorithm>
#include <map>

#include "text.h"

namespace {

// Sets are grouped by the label the user gave (--label, else the host
// name); two hosts that share a label (or clones of one image, with one
// machine id under two labels) are told apart by the machine id, or by the
// CPU where a file has none.
std::string MachineKey(const ResultSet& s) {
  return s.label + "\n" + (s.machineId != kUnknown ? s.machineId : "cpu " + s.cpuModel);
}

}  // namespace

std::vector<MachineGroup> GroupByMachine(const std::vector<ResultSet>& sets) {
  std::vector<MachineGroup> groups;
  std::vector<std::string> keys;
  for (const ResultSet& s : sets) {
    const std::string key = MachineKey(s);
    auto it = std::find(keys.begin(), keys.end(), key);
    if (it == keys.end()) {
      keys.push_back(key);
      groups.push_back(MachineGroup());
      it = keys.end() - 1;
    }
    groups[size_t(it - keys.begin())].sets.push_back(&s);
  }
  // Oldest first: ISO 8601 times sort as text; an unknown time goes last.
  for (MachineGroup& g : groups)
    std::stable_sort(g.sets.begin(), g.sets.end(), [](const ResultSet* a, const ResultSet* b) {
      const bool ua = a->startTime == kUnknown, ub = b->startTime == kUnknown;
      return ua != ub ? ub : (!ua && a->startTime < b->startTime);
    });
  // Headed by its label, its CPU and its machine; a label that more than
  // one machine has is said so.
  std::map<std::string, int> machinesOfLabel;
  for (const MachineGroup& g : groups) ++machinesOfLabel[g.sets.front()->label];
  for (MachineGroup& g : groups) {
    for (const ResultSet* s : g.sets) g.summaries.push_back(SummaryOf(*s));
    const ResultSet& s = *g.sets.back();
    g.heading = s.label + " (" + s.cpuModel + ")";
    if (s.machineId != kUnknown) g.heading += ", machine " + s.machineId.substr(0, 12);
    const int sharing = machinesOfLabel[s.label];
    if (sharing > 1) {
      g.sharing = Format("one of %d machines labelled %s, told apart by %s", sharing,
                         s.label.c_str(), s.machineId != kUnknown ? "machine id" : "CPU");
      g.heading += "; " + g.sharing;
    }
  }
  return groups;
}

std::vector<SetComparison> ConsecutiveComparisons(const std::vector<MachineGroup>& groups,
                                                  double margin) {
  std::vector<SetComparison> comparisons;
  // Each set's figures were worked out once with its group, for its glance,
  // the comparison before it and the one after.
  for (const MachineGroup& g : groups)
    for (size_t i = 1; i < g.sets.size(); ++i)
      if (ShareBuilds(*g.sets[i - 1], *g.sets[i]))
        comparisons.push_back(CompareSets(g.summaries[i - 1].statistics, g.summaries[i].statistics, margin));
  return comparisons;
}

