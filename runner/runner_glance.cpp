/*
 * Turns the builds' results and the run's context into a Glance, the short view of a run, which
 * GlanceText then lays out to the given width. GlanceOfRuns fills it from the top down: context
 * lines, one row per build in the order of the results, then the notes. The small helpers each
 * supply one piece, and an empty string from them means there is nothing to say. No state is kept
 * between calls.
 */
#include "runner_glance.h"

#include <cstring>

#include "cpu_features.h"
#include "runner_output.h"
#include "text.h"

namespace {

// The braces fill the figure by position, so the order here must follow the members of
// GlanceFigure.
GlanceFigure FigureOf(const Spread& s) { return {s.median, s.Noisy()}; }

bool AnySdlAsked(const std::vector<BuildResult>& results) {
  for (const BuildResult& b : results)
    if (!b.sdl.empty()) return true;
  return false;
}

// Whether the machine took time from any run, in one line.
std::string MachineNote(const std::vector<BuildResult>& results) {
  int disturbed = 0, runs = 0, again = 0;
  for (const BuildResult& b : results)
    for (const RunMeasures& m : b.measures) {
      ++runs;
      // Adds 1 for a run whose disturbance text is not empty, however many causes it names.
      disturbed += !Disturbance(m).empty();
      again += m.retries + m.interruptions;
    }
  // With no run measured, the note below would claim that none was disturbed.
  if (runs == 0) return "";
  std::string note =
      disturbed == 0
          ? "The machine: no run was disturbed (steal, or time off the CPU)"
          : Format("The machine: %d of %d runs were disturbed (steal, or time off the CPU); "
                   "--retry N runs such a run again",
                   disturbed, runs);
  // One retry and one interruption give "; 2 runs made again"; the full stop comes after this
  // part.
  if (again > 0) note += Format("; %d run%s made again", again, again == 1 ? "" : "s");
  return note + ".";
}

}  // namespace

// A build that stopped at its start because the processor lacks what it
// needs: told by the processor's flags, not by the build's words.
std::string RefusedFor(const BuildResult& b) {
  // A build without runs on a processor that has what it needs gets "" too: its failure had
  // another cause.
  if (!b.runs.empty() || !b.info.Optional() || CpuOffers(b.info.needs)) return "";
  return UpperCase(b.info.needs);
}

GlanceSpeed GlanceSpeedOf(const SpeedUp& s) { return {s.median, s.low, s.high, s.interval}; }

Glance GlanceOfRuns(const std::vector<BuildResult>& results, const RunContext& c) {
  Glance g;
  g.context.push_back(SetName(c.machine.label, c.machine.startTime) + ": " + RunsLine(c));
  // Only a run that was cut short gets this line.
  if (!c.complete) g.context.push_back(StoppedLine(c));
  g.context.push_back(Format("Machine: %s, %d logical CPUs, %s; placement: %s",
                             c.processor.c_str(), c.logicalCpus, c.kernel.c_str(),
                             c.placement.c_str()));
  g.context.push_back(SdlLine(results));
  g.context.push_back("Built: Emberlux " + c.version + ", " + c.compiler + ", " + c.flags);
  g.blitIsSdlCopy = c.display.find("dummy") != std::string::npos;
  const bool sdlAsked = AnySdlAsked(results);
  for (const BuildResult& b : results) {
    GlanceBuild build;
    build.name = b.info.name;
    build.kernel = b.info.kernel;
    build.sdl = sdlAsked ? b.sdl : "";
    build.presents = b.info.presents;
    build.sources = b.info.sources;
    build.runs = int(b.runs.size());
    // A build that never ran keeps its row, with 0 runs and the reason here.
    build.refused = RefusedFor(b);
    build.run = FigureOf(b.execution);
    build.fire = FigureOf(b.fire);
    build.zoom = FigureOf(b.zoom);
    build.blit = FigureOf(b.blit);
    build.rest = FigureOf(b.uncovered);
    build.fireSpeed = GlanceSpeedOf(b.fireSpeedUp);
    build.zoomSpeed = GlanceSpeedOf(b.zoomSpeedUp);
    g.builds.push_back(build);
  }
  g.kernels = c.kernels;
  for (const std::string& note : NoiseAndPlanNotes(results, c, false)) g.notes.push_back(note);
  const std::string machine = MachineNote(results);
  if (!machine.empty()) g.notes.push_back(machine);
  g.notes.push_back("--wide: every figure with how much its runs vary, the speed-ups' bounds and "
                    "the machine's part in each build's runs.");
  return g;
}

std::string FormatGlance(const std::vector<BuildResult>& results, const RunContext& context,
                         int width) {
  return GlanceText(GlanceOfRuns(results, context), width);
}
