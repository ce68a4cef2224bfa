#include "report_view.h"

#include "set_glance.h"

ReportView ViewOf(const std::vector<ResultSet>& sets, double margin) {
  ReportView v;
  v.sets = &sets;
  v.groups = GroupByMachine(sets);
  for (const MachineGroup& g : v.groups) {
    v.glances.emplace_back();
    for (size_t k = 0; k < g.sets.size(); ++k)
      v.glances.back().push_back(GlanceOf(*g.sets[k], g.summaries[k]));
  }
  v.comparisons = ConsecutiveComparisons(v.groups, margin);
  v.machines = CompareMachines(v.groups, margin);
  return v;
}
