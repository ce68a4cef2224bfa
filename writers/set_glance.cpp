#include "set_glance.h"

#include <algorithm>

#include "comparison_text.h"
#include "build_speed_ups.h"
#include "paired_ratios.h"
#include "run_fields.h"
#include "run_spread.h"
#include "set_builds.h"
#include "set_marks.h"
#include "set_statistics.h"
#include "text.h"

namespace {

// The run's time that no stage covers, from the totals where the build has
// them, otherwise as the printout gave it.
std::vector<double> Rest(const SetBuild& b) {
  std::vector<double> v;
  const bool unrounded = Unrounded(b);
  for (const RunFigures& r : b.runs)
    v.push_back(unrounded ? std::max(0.0, (r.runNs - r.fireNs - r.zoomNs - r.blitNs) / 1e9)
                          : RestSeconds(r.execution, r.stageSeconds));
  return v;
}

// What presenting costs `flip`: its Blit less its twin's that does not
// present, round by round, both by one reading.
GlanceSpeed PresentingCostOf(const ResultSet& set, const SetBuild& flip) {
  const PairedDifference d = PresentingCost(set, flip, "blit");
  if (d.rounds == 0) return {};
  return {d.mean, d.low, d.high, d.rounds >= 2};
}


}  // namespace

bool BlitIsSdlCopy(const ResultSet& set) {
  return ContextValue(set, "Display").find("dummy") != std::string::npos;
}

GlanceBuild GlanceBuildOf(const ResultSet& set, size_t index, const BuildStatistics& f,
                          bool noiseMarks) {
  const SetBuild& b = set.builds[index];
  GlanceBuild g;
  g.name = b.name;
  g.kernel = b.kernel;
  g.sdl = RanManySdl(set) ? b.sdl : "";
  g.presents = b.presents;
  g.scalarTwin = ScalarTwin(set, b) != nullptr;
  g.sources = b.sources;
  g.runs = int(b.runs.size());
  g.failedRuns = b.failedRuns;
  g.refused = b.refused;
  g.unrounded = Unrounded(b);
  if (b.runs.empty()) return g;
  auto noisy = [&](const char* figure) { return noiseMarks && SpreadOf(b, figure).Noisy(); };
  g.run = {f.median[0], noisy("run")};
  g.fire = {f.median[1], noisy("fire")};
  g.zoom = {f.median[2], noisy("zoom")};
  g.blit = {f.median[3], noisy("blit")};
  g.rest = {Median(Rest(b)), noisy("rest")};
  g.presentingCost = PresentingCostOf(set, b);
  if (f.twin == int(index)) {  // the base over itself, run by run: 1 exactly
    g.fireSpeed = g.zoomSpeed = GlanceSpeed{1, 1, 1, false};
  } else if (f.twin >= 0) {
    // Taken within each round, as the runner takes them (paired_ratios.h).
    auto paired = [&](int s) {
      const PairedRatio r = f.speedUp[s] ? f.speedUpRatio[s] : PairedRatio();
      return GlanceSpeed{r.estimate, r.low, r.high, r.low > 0};
    };
    g.fireSpeed = paired(0);
    g.zoomSpeed = paired(1);
  }
  return g;
}

Glance GlanceOf(const ResultSet& set) { return GlanceOf(set, StatisticsOf(set)); }

Glance GlanceOf(const ResultSet& set, const SetStatistics& statistics) {
  Glance g;
  g.context.push_back(SetName(set.label, set.startTime) + ": Emberlux " + set.version + ", " +
                      ContextValue(set, "Runs per build") +
                      (ContextValue(set, "Runs per build") == "1" ? " run" : " runs") +
                      " per build, on " +
                      ContextValue(set, "Display") + "; from " + set.file);
  for (const std::string& mark : SetMarks(set)) g.context.push_back(mark);
  g.context.push_back("Machine: " + set.cpuModel + ", " + ContextValue(set, "Logical CPUs") +
                      " logical CPUs, " + ContextValue(set, "OS") + ", " +
                      ContextValue(set, "Kernel") + "; SDL 1.2: " +
                      ContextValue(set, "SDL loaded"));
  g.blitIsSdlCopy = BlitIsSdlCopy(set);
  for (size_t i = 0; i < set.builds.size(); ++i)
    g.builds.push_back(GlanceBuildOf(set, i, statistics.builds[i]));
  return g;
}
