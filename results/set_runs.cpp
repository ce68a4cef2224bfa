#include "set_runs.h"

#include "result_reader.h"
#include "terminal_text.h"
#include "utf8_text.h"

void AddRun(SetBuild& build, const RunFigures& figures, int round, const RunMeasures& measures) {
  build.runs.push_back(figures);
  build.rounds.push_back(round);
  build.measures.push_back(measures);
  build.disturbed.push_back(Disturbance(measures));
}

void AddFailure(SetBuild& build, const std::string& message) {
  build.failures.push_back(message);
  build.failedRuns = int(build.failures.size());
}

namespace {

// A text as the reader takes it from the file: unknown when empty, with its
// control characters shown escaped and its bytes that are not UTF-8 as U+FFFD.
std::string AsRead(const std::string& text) {
  return text.empty() ? kUnknown : ShownEscaped(ValidUtf8(text));
}

}  // namespace

void DescribeFromContext(ResultSet& set) {
  const RunContext& c = set.runContext;
  set.formatVersion = kResultsFormatVersion;
  set.label = AsRead(c.machine.label);
  set.machineId = AsRead(c.machine.machineId);
  set.startTime = AsRead(c.machine.startTime);
  set.setId = AsRead(c.setId);
  set.cpuModel = AsRead(c.processor);
  set.version = AsRead(c.version);
  std::string sdl;
  for (const std::string& s : c.sdlLoaded) sdl += (sdl.empty() ? "" : "; ") + s;
  // What a comparison with another set looks at (ContextDifferences), as the
  // reader names it from this set's own file.
  set.context = {{"Display", AsRead(c.display)}, {"Placement", AsRead(c.placement)},
                 {"SDL loaded", AsRead(sdl)}, {"CPU", set.cpuModel},
                 {"Compiler", AsRead(c.compiler)}, {"Emberlux", set.version},
                 {"Runs per build", std::to_string(c.runs)}};
  set.complete = c.complete;
  set.roundsDone = c.roundsDone;
  set.roundsPlanned = c.precision > 0 ? -1 : c.runs;
  set.roundsRecorded = true;
}
