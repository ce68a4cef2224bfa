// The report's answer first, fitted to the terminal: each set at a glance,
// each comparison and the machines' in short.
#include "report_tables.h"

#include "column_notes.h"
#include "comparison_text.h"
#include "terminal_width.h"
#include "machines_text.h"
#include "text.h"
#include "text_table.h"

std::string FormatReportShort(const ReportView& report, int width) {
  const std::vector<MachineGroup>& groups = report.groups;
  size_t count = 0;
  for (const MachineGroup& g : groups) count += g.sets.size();
  std::string out;
  out.reserve(RoomFor(report, 4000));
  out += Format("Emberlux results: %zu set%s from %zu machine%s\n", count, count == 1 ? "" : "s",
                groups.size(), groups.size() == 1 ? "" : "s");
  bool manySdl = false, oneRun = true, restShown = false;
  for (size_t m = 0; m < groups.size(); ++m) {
    const MachineGroup& g = groups[m];
    out += "\n" + Wrap("== " + g.heading + " ==", width);
    for (Glance glance : report.glances[m]) {
      glance.explainColumns = false;
      manySdl |= NamesSdl(glance);
      oneRun &= OneRunEach(glance);
      restShown |= RestShown(glance, width);
      out += "\n" + GlanceText(glance, width);
    }
    for (const SetComparison* comparison : ComparisonsOf(report, g)) {
      const SetComparison& c = *comparison;
      out += "\n" + Wrap(ComparisonTitle(c) + ":", width);
      out += ComparisonShort(c, width);
    }
  }
  out += MachinesShort(report.machines, width);
  // What --wide adds for these sets: a comparison's medians where there is
  // one, its p-values where a row was tested (not with too few runs).
  std::vector<const SetComparison*> all;
  for (const SetComparison& c : report.comparisons) all.push_back(&c);
  for (const MachineComparison& m : report.machines.comparisons) all.push_back(&m.speedUps);
  bool tested = false;
  for (const SetComparison* c : all) tested |= c->AnyTested();
  out += "\n" + Wrap(ColumnsNote(manySdl, oneRun, restShown), width) +
         Wrap(std::string("--wide: every set's context") +
                  (all.empty() ? "" : tested ? " and every comparison's medians and p-values"
                                             : " and every comparison's medians") + ".",
              width);
  return out;
}
