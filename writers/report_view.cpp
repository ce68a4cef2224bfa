#include "report_view.h"

#include <algorithm>
#include <map>

#include "set_glance.h"

namespace {

// Each set's name as the terminal names it, with its number after it where
// two sets share their label and start time.
std::vector<std::string> SetNames(const std::vector<ResultSet>& sets) {
  std::vector<std::string> names;
  std::map<std::string, int> uses;
  for (const ResultSet& s : sets) ++uses[names.emplace_back(SetName(s.label, s.startTime))];
  for (size_t i = 0; i < names.size(); ++i)
    if (uses[names[i]] > 1) names[i] += " #" + std::to_string(i + 1);
  return names;
}

}  // namespace

ReportView ViewOf(const std::vector<ResultSet>& sets, double margin) {
  ReportView v;
  v.sets = &sets;
  v.names = SetNames(sets);
  v.groups = GroupByMachine(sets);
  v.summaries.assign(sets.size(), nullptr);
  for (const MachineGroup& g : v.groups) {
    v.glances.emplace_back();
    for (size_t k = 0; k < g.sets.size(); ++k) {
      v.summaries[PlaceOf(v, *g.sets[k])] = &g.summaries[k];
      v.glances.back().push_back(GlanceOf(*g.sets[k], g.summaries[k]));
    }
  }
  v.comparisons = ConsecutiveComparisons(v.groups, margin);
  v.machines = CompareMachines(v.groups, margin);
  return v;
}

std::vector<const SetComparison*> ComparisonsOf(const ReportView& report,
                                                const MachineGroup& group) {
  std::vector<const SetComparison*> out;
  for (const SetComparison& c : report.comparisons)
    if (std::find(group.sets.begin(), group.sets.end(), c.after) != group.sets.end())
      out.push_back(&c);
  return out;
}

size_t PlaceOf(const ReportView& view, const ResultSet& set) {
  // The groups and comparisons point into the one vector of sets read.
  return size_t(&set - view.sets->data());
}
