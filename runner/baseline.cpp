#include "baseline.h"

#include "comparison_text.h"
#include "set_statistics.h"
#include "terminal_width.h"
#include "text_table.h"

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
    for (size_t k = 0; k < b.runs.size(); ++k) {
      RunFigures run = b.runs[k].figures;
      run.wall = b.wallSeconds[k];
      build.runs.push_back(run);
    }
    // Each run's own round, so that the speed-ups pair runs of one round.
    if (b.rounds.size() == b.runs.size()) build.rounds = b.rounds;
    set.builds.push_back(build);
  }
  return set;
}

std::string FormatBaseline(const std::vector<BuildResult>& results, const ResultSet& old,
                           const std::string& file, double margin) {
  std::string out = "\nAgainst the baseline " + file + ":\n  Emberlux " +
                    ContextValue(old, "Emberlux") + ", " + ContextValue(old, "Compiler") + ", " +
                    ContextValue(old, "CPU") + ", on " + ContextValue(old, "Display") + ", " +
                    ContextValue(old, "Placement") + "\n";
  const ResultSet now = CurrentSet(results);
  const SetComparison c = CompareSets(old, now, margin);
  out += Columns(ComparisonRows(c), kComparisonAlign);
  if (AnySpeedUpRows(c)) out += "\n" + Columns(ComparisonRows(c, true), kComparisonAlign);
  out += ComparisonNotes(c);
  return out;
}

std::string FormatBaselineShort(const std::vector<BuildResult>& results, const RunContext& context,
                                const ResultSet& old, const std::string& file, double margin,
                                int width) {
  ResultSet now = CurrentSet(results);
  std::string sdl;
  for (const std::string& s : context.sdlLoaded) sdl += (sdl.empty() ? "" : "; ") + s;
  now.context = {{"Display", context.display}, {"SDL loaded", sdl.empty() ? kUnknown : sdl},
                 {"CPU", context.processor}, {"Compiler", context.compiler},
                 {"Emberlux", context.version}};
  const SetComparison c = CompareSets(old, now, margin);
  std::string out = "\n" + Wrap("Against the baseline " + file + " (" +
                                     ContextValue(old, "Started (UTC)") + "):", width);
  out += ComparisonGlance(c, width);
  return out;
}
