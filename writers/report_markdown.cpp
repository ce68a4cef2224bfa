// The report as Markdown (--markdown): the wide text's rows as tables.
#include "report_tables.h"

#include "column_notes.h"
#include "comparison_text.h"
#include "markdown_text.h"
#include "machines_text.h"
#include "text.h"
#include "text_table.h"

// Goes machine by machine, first the sets with their caveats, then that machine's comparisons; the
// comparisons across machines and the note on the speed columns come once at the end.
std::string FormatReportMarkdown(const ReportView& report) {
  const std::vector<MachineGroup>& groups = report.groups;
  std::string out;
  // Reserves 12000 bytes per set and comparison plus 65536: 2 sets and 1 comparison give 101536.
  // It is only a starting size, and the string still grows past it.
  out.reserve(RoomFor(report, 12000));
  out += "# Emberlux results\n";
  for (size_t m = 0; m < groups.size(); ++m) {
    const MachineGroup& g = groups[m];
    const std::vector<Glance>& glances = report.glances[m];
    out += "\n## " + MarkdownText(g.heading) + "\n";
    for (size_t i = 0; i < g.sets.size(); ++i) {
      out += "\n" + MarkdownText(SetLine(*g.sets[i])) + "\n\n";
      // kSetAlign has ten letters, the last for the note column, which SetRows leaves out when no
      // build has a caveat word.
      out += MarkdownTable(SetRows(*g.sets[i], g.summaries[i], glances[i]), kSetAlign);
      for (const std::string& note : CaveatNotes(glances[i])) out += "\n" + note + "\n";
    }
    for (const SetComparison* comparison : ComparisonsOf(report, g)) {
      const SetComparison& c = *comparison;
      out += "\n### " + ComparisonTitle(c) + "\n\n";
      const std::string differs = DifferencesLine(*c.before, *c.after);
      if (!differs.empty()) out += differs + "\n\n";
      out += MarkdownTable(ComparisonRows(c), kComparisonAlign);
      if (AnySpeedUpRows(c))
        out += "\n" + MarkdownTable(ComparisonRows(c, true), kComparisonAlign);
      out += "\n" + ComparisonNotes(c);
    }
  }
  out += MachinesMarkdown(report.machines);
  out += "\n" + SpeedColumnsNote(true) + "\n";
  return out;
}
