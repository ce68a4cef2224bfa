/*
 * Puts the results of the current run into the form of a stored result set, so that the same
 * comparison code can hold it against a baseline. One CurrentSet overload converts the builds and
 * their runs; the other calls it and adds the run's context. FormatBaseline then prints full
 * tables with notes, and FormatBaselineShort a glance fitted to a width.
 */
#include "baseline.h"

#include "comparison_text.h"
#include "result_reader.h"
#include "runner_glance.h"
#include "set_statistics.h"
#include "terminal_text.h"
#include "terminal_width.h"
#include "text_table.h"
#include "utf8_text.h"

ResultSet CurrentSet(const std::vector<BuildResult>& results) {
  ResultSet set;
  set.file = "this run";
  for (const BuildResult& b : results) {
    SetBuild build;
    build.name = b.info.name;
    build.kernel = b.info.kernel;
    build.presents = b.info.presents;
    build.sources = b.info.sources;
    // Matched by what the runs loaded, whatever was asked for.
    build.sdl = b.sdlLoaded.empty() ? kUnknown : b.sdlLoaded;
    build.refused = RefusedFor(b);
    for (size_t k = 0; k < b.runs.size(); ++k) {
      RunFigures run = b.runs[k].figures;
      // wallSeconds is indexed like runs and must be at least as long; its value replaces the wall
      // time in the copied figures.
      run.wall = b.wallSeconds[k];
      build.runs.push_back(run);
      // One entry is pushed per run even without a measure, so that disturbed[k] keeps belonging
      // to runs[k].
      build.disturbed.push_back(k < b.measures.size() ? Disturbance(b.measures[k]) : "");
    }
    build.failedRuns = int(b.failures.size());
    // Each run's own round, so that the speed-ups pair runs of one round;
    // without them, as the reader takes an older file, its place.
    if (b.rounds.size() == b.runs.size()) {
      build.rounds = b.rounds;
    } else {
      // Places count from 1: three runs get rounds 1, 2 and 3.
      for (size_t k = 0; k < b.runs.size(); ++k) build.rounds.push_back(int(k + 1));
    }
    set.builds.push_back(build);
  }
  return set;
}

namespace {

// A text as the reader takes it from the file: unknown when empty, with its
// control characters shown escaped and its bytes that are not UTF-8 as U+FFFD.
std::string AsRead(const std::string& text) {
  // The bytes are made valid UTF-8 before the escaping works on them.
  return text.empty() ? kUnknown : ShownEscaped(ValidUtf8(text));
}

}  // namespace

ResultSet CurrentSet(const std::vector<BuildResult>& results, const RunContext& c) {
  ResultSet set = CurrentSet(results);
  set.formatVersion = kResultsFormatVersion;
  set.label = AsRead(c.machine.label);
  set.machineId = AsRead(c.machine.machineId);
  set.startTime = AsRead(c.machine.startTime);
  set.setId = AsRead(c.setId);
  set.cpuModel = AsRead(c.processor);
  set.version = AsRead(c.version);
  std::string sdl;
  // Several versions are joined as "a; b"; with none the string stays empty and AsRead turns it
  // into unknown.
  for (const std::string& s : c.sdlLoaded) sdl += (sdl.empty() ? "" : "; ") + s;
  set.context = {{"Display", AsRead(c.display)}, {"SDL loaded", AsRead(sdl)},
                 {"CPU", set.cpuModel}, {"Compiler", AsRead(c.compiler)},
                 {"Emberlux", set.version}, {"Runs per build", std::to_string(c.runs)}};
  set.complete = c.complete;
  set.roundsDone = c.roundsDone;
  // With a precision target the count of rounds is not fixed beforehand, which -1 marks; otherwise
  // one round is planned per run of a build.
  set.roundsPlanned = c.precision > 0 ? -1 : c.runs;
  set.roundsRecorded = true;
  return set;
}

std::string FormatBaseline(const std::vector<BuildResult>& results, const ResultSet& old,
                           const std::string& file, double margin) {
  std::string out = "\nAgainst the baseline " + file + ":\n  Emberlux " +
                    ContextValue(old, "Emberlux") + ", " + ContextValue(old, "Compiler") + ", " +
                    ContextValue(old, "CPU") + ", on " + ContextValue(old, "Display") + ", " +
                    ContextValue(old, "Placement") + "\n";
  const ResultSet now = CurrentSet(results);
  // The baseline goes first, as the "before" side, so a ratio of times above 1 means this run is
  // slower: 2.0 s then and 2.2 s now give 1.10. Swapping the arguments would invert each verdict.
  const SetComparison c = CompareSets(old, now, margin);
  out += Columns(ComparisonRows(c), kComparisonAlign);
  // Speed-up rows go in a table of their own, left out when there are none.
  if (AnySpeedUpRows(c)) out += "\n" + Columns(ComparisonRows(c, true), kComparisonAlign);
  out += ComparisonNotes(c);
  return out;
}

std::string FormatBaselineShort(const std::vector<BuildResult>& results, const RunContext& context,
                                const ResultSet& old, const std::string& file, double margin,
                                int width) {
  const ResultSet now = CurrentSet(results, context);
  const SetComparison c = CompareSets(old, now, margin);
  // Only the heading is wrapped here; ComparisonGlance gets the width to lay out its own lines.
  std::string out = "\n" + Wrap("Against the baseline " + file + " (" +
                                     ContextValue(old, "Started (UTC)") + "):", width);
  out += ComparisonGlance(c, width);
  return out;
}
