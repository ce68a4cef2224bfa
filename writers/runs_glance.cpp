#include "runs_glance.h"

#include "run_notes.h"
#include "set_glance.h"
#include "set_marks.h"
#include "terminal_text.h"
#include "text.h"

namespace {

// Whether the machine took time from any run, in one line.
std::string MachineNote(const ResultSet& set) {
  int disturbed = 0, runs = 0, again = 0;
  for (const SetBuild& b : set.builds)
    for (const RunMeasures& m : b.measures) {
      ++runs;
      disturbed += !Disturbance(m).empty();
      again += m.retries + m.interruptions;
    }
  if (runs == 0) return "";
  std::string note =
      disturbed == 0
          ? "The machine: no run was disturbed (steal, or time off the CPU)"
          : Format("The machine: %d of %d runs were disturbed (steal, or time off the CPU); "
                   "--retry N runs such a run again",
                   disturbed, runs);
  if (again > 0) note += Format("; %d run%s made again", again, again == 1 ? "" : "s");
  return note + ".";
}

// Whether the machine disturbed a run, or one was made again: the full
// table's block of the machine's part shows it whatever the runs.
bool MachineTookPart(const ResultSet& set) {
  for (const SetBuild& b : set.builds)
    for (const RunMeasures& m : b.measures)
      if (!Disturbance(m).empty() || m.retries > 0 || m.interruptions > 0) return true;
  return false;
}

}  // namespace

Glance GlanceOfRuns(const ResultSet& set) { return GlanceOfRuns(set, SummaryOf(set)); }

Glance GlanceOfRuns(const ResultSet& set, const SetSummary& summary) {
  const RunContext& c = set.runContext;
  Glance g;
  g.context.push_back(SetName(c.machine.label, c.machine.startTime) + ": " + RunsLine(c));
  if (!c.complete) g.context.push_back(StoppedLine(c));
  g.context.push_back(Format("Machine: %s, %d logical CPUs, %s; placement: %s",
                             c.processor.c_str(), c.logicalCpus, c.kernel.c_str(),
                             c.placement.c_str()));
  g.context.push_back(SdlLine(set));
  g.context.push_back("Built: Emberlux " + c.version + ", " + c.compiler + ", " + c.flags);
  const std::string failed = FailedLine(set);
  if (!failed.empty()) g.context.push_back(failed);
  // What came from outside (a library's path, the CPU's name) shown as the
  // report shows it: no control byte reaches the terminal.
  for (std::string& line : g.context) line = ShownText(line);
  g.blitIsSdlCopy = summary.blitIsSdlCopy;
  for (size_t i = 0; i < set.builds.size(); ++i)
    g.builds.push_back(GlanceBuildOf(set, i, summary, true));
  for (const std::string& note : NoiseAndPlanNotes(set, false)) g.notes.push_back(note);
  const std::string machine = MachineNote(set);
  if (!machine.empty()) g.notes.push_back(machine);
  // What the full table adds for these runs: from one run nothing varies and
  // no speed-up has bounds; its block of the machine's part comes only for a
  // run the machine disturbed or one made again.
  if (c.runs >= 2)
    g.notes.push_back("--wide: every figure with how much its runs vary, the speed-ups' bounds "
                      "and the machine's part in each build's runs.");
  else
    g.notes.push_back(std::string("--wide: the full table, with each build's kernel, fire "
                                  "sources and frames a second") +
                      (MachineTookPart(set) ? ", and the machine's part in each build's run."
                                                : "."));
  return g;
}

std::string FormatGlance(const ResultSet& set, int width) {
  return GlanceText(GlanceOfRuns(set), width);
}
