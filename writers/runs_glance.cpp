#include "runs_glance.h"

#include "set_glance.h"
#include "terminal_text.h"
#include "text.h"

namespace {

// Whether the machine took time from any run, in one line.
std::string MachineNote(const SetSummary& summary) {
  const int runs = summary.measuredRuns, disturbed = summary.disturbedRuns,
            again = summary.runsAgain;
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

}  // namespace

Glance GlanceOfRuns(const ResultSet& set) {
  const SetSummary summary = SummaryOf(set);
  return GlanceOfRuns(set, summary, RunNotesOf(set, summary));
}

Glance GlanceOfRuns(const ResultSet& set, const SetSummary& summary, const RunNotes& notes) {
  const RunContext& c = set.runContext;
  Glance g;
  g.context.push_back(SetName(c.machine.label, c.machine.startTime) + ": " + notes.runs);
  if (!notes.stopped.empty()) g.context.push_back(notes.stopped);
  g.context.push_back(Format("Machine: %s, %d logical CPUs, %s; placement: %s",
                             c.processor.c_str(), c.logicalCpus, c.kernel.c_str(),
                             c.placement.c_str()));
  g.context.push_back(notes.sdl);
  g.context.push_back("Built: Emberlux " + c.version + ", " + c.compiler + ", " + c.flags);
  if (!notes.failed.empty()) g.context.push_back(notes.failed);
  // What came from outside (a library's path, the CPU's name) shown as the
  // report shows it: no control byte reaches the terminal.
  for (std::string& line : g.context) line = ShownText(line);
  g.blitIsSdlCopy = summary.blitIsSdlCopy;
  for (size_t i = 0; i < set.builds.size(); ++i)
    g.builds.push_back(GlanceBuildOf(set, i, summary, true));
  for (const std::string& note : notes.glance) g.notes.push_back(note);
  const std::string machine = MachineNote(summary);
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
                      (summary.MachineTookPart() ? ", and the machine's part in each build's run."
                                                 : "."));
  return g;
}

std::string FormatGlance(const ResultSet& set, int width) {
  return GlanceText(GlanceOfRuns(set), width);
}
