// The report's wide text (--wide): every figure of every set and comparison.
#include "report_tables.h"

#include "column_notes.h"
#include "comparison_text.h"
#include "machines_text.h"
#include "text.h"
#include "text_table.h"

std::string FormatReportText(const ReportView& report) {
  const std::vector<MachineGroup>& groups = report.groups;
  size_t count = 0;
  for (const MachineGroup& g : groups) count += g.sets.size();
  std::string out = Format("Emberlux results: %zu set%s from %zu machine%s\n", count,
                           count == 1 ? "" : "s", groups.size(), groups.size() == 1 ? "" : "s");
  for (size_t m = 0; m < groups.size(); ++m) {
    const MachineGroup& g = groups[m];
    // glances[m][i] belongs to g.sets[i]: ViewOf fills the glances in the order of the groups and
    // their sets. Reordering either one alone would put a set's caveats under another set's table.
    const std::vector<Glance>& glances = report.glances[m];
    out += "\n== " + g.heading + " ==\n";
    for (size_t i = 0; i < g.sets.size(); ++i) {
      out += "\n" + SetLine(*g.sets[i]) + "\n";
      out += Columns(SetRows(*g.sets[i], g.summaries[i], glances[i]), kSetAlign);
      for (const std::string& note : CaveatNotes(glances[i])) out += note + "\n";
    }
    // A comparison is printed under the group that holds its later set, since ComparisonsOf looks
    // for c.after among the group's sets.
    for (const SetComparison* comparison : ComparisonsOf(report, g)) {
      const SetComparison& c = *comparison;
      out += "\n" + ComparisonTitle(c) + ":\n";
      // An empty line means there is nothing to say here, so no blank line comes between title and
      // table.
      const std::string differs = DifferencesLine(*c.before, *c.after);
      if (!differs.empty()) out += differs + "\n";
      out += Columns(ComparisonRows(c), kComparisonAlign);
      // The speed-up rows form a second table, and without any such row its blank line is left out
      // too.
      if (AnySpeedUpRows(c)) out += "\n" + Columns(ComparisonRows(c, true), kComparisonAlign);
      out += ComparisonNotes(c);
    }
  }
  out += MachinesText(report.machines);
  out += "\n" + SpeedColumnsNote(true) + "\n";
  return out;
}
