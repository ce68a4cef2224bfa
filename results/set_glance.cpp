/*
 * Turns a result set into the short form the report shows first: context paragraphs, then one
 * GlanceBuild per build in the set's own order. GlanceOf writes the paragraphs and calls
 * GlanceBuildOf for each build, which takes medians of the run's parts and looks up the scalar
 * twin for the speed-ups. Those speed-ups are paired by round, while the SpeedUpOf defined here
 * works from two plain lists of times.
 */
#include "set_glance.h"

#include <algorithm>

#include "comparison_text.h"
#include "paired_ratios.h"
#include "set_statistics.h"
#include "text.h"

namespace {

// An empty set is fine: front() is only reached inside the loop.
bool ManySdl(const ResultSet& set) {
  for (const SetBuild& b : set.builds)
    if (b.sdl != set.builds.front().sdl) return true;
  return false;
}

// Rounded stage times can add up to slightly more than the run, so the difference is held at 0.
std::vector<double> Rest(const SetBuild& b) {
  std::vector<double> v;
  for (const RunFigures& r : b.runs) v.push_back(std::max(0.0, r.execution - r.stageSeconds));
  return v;
}

GlanceFigure MedianFigure(const std::vector<double>& v) { return {Median(v), false}; }

}  // namespace

GlanceSpeed SpeedUpOf(const std::vector<double>& base, const std::vector<double>& build) {
  GlanceSpeed s;
  const double over = Median(base), under = Median(build);
  // Without a positive median on both sides there is no ratio, and the default GlanceSpeed goes
  // back.
  if (!(over > 0) || !(under > 0)) return s;
  s.median = over / under;
  if (int(base.size()) >= kMinRunsPerSide && int(build.size()) >= kMinRunsPerSide) {
    // The base's times over the build's: the build as "before", the base as "after".
    const RatioInterval r = RatioOfTimes(build, base);
    s.low = r.low;
    s.high = r.high;
    s.interval = true;
    return s;
  }
  // Too few runs for an interval: the bounds are the extreme ratios the runs allow, and `interval`
  // is left unset. Base runs of 10 to 12 s over build runs of 4 to 5 s give 10 / 5 = 2 up to 12 /
  // 4 = 3.
  const auto [baseLow, baseHigh] = std::minmax_element(base.begin(), base.end());
  const auto [low, high] = std::minmax_element(build.begin(), build.end());
  if (*high > 0) s.low = *baseLow / *high;
  // The shortest run can be 0 even where the median is not; the upper bound then keeps its
  // default.
  if (*low > 0) s.high = *baseHigh / *low;
  return s;
}

// Looks for "dummy" anywhere in the Display text, in lower case only.
bool BlitIsSdlCopy(const ResultSet& set) {
  return ContextValue(set, "Display").find("dummy") != std::string::npos;
}

GlanceBuild GlanceBuildOf(const ResultSet& set, const SetBuild& b) {
  GlanceBuild g;
  g.name = b.name;
  g.kernel = b.kernel;
  g.sdl = ManySdl(set) ? b.sdl : "";
  g.presents = b.presents;
  g.sources = b.sources;
  g.runs = int(b.runs.size());
  g.refused = b.refused;
  // A build with no runs keeps its name, sources and refusal, but its figures and speed-ups stay
  // at their defaults.
  if (b.runs.empty()) return g;
  g.run = MedianFigure(FigureOf(b, "run"));
  g.fire = MedianFigure(FigureOf(b, "fire"));
  g.zoom = MedianFigure(FigureOf(b, "zoom"));
  g.blit = MedianFigure(FigureOf(b, "blit"));
  g.rest = MedianFigure(Rest(b));
  // The twin is compared with `b` by address below, so `b` has to be an element of set.builds, not
  // a copy.
  const SetBuild* base = ScalarTwin(set, b);
  if (base == &b) {  // the base over itself, run by run: 1 exactly
    g.fireSpeed = g.zoomSpeed = GlanceSpeed{1, 1, 1, false};
  } else if (base) {
    // Taken within each round, as the runner takes them (paired_ratios.h).
    auto paired = [&](const char* figure) {
      const PairedRatio r = SpeedUpOf(*base, b, figure);
      // A lower bound of 0 means the pairing gave no interval, which the last field passes on.
      return GlanceSpeed{r.estimate, r.low, r.high, r.low > 0};
    };
    g.fireSpeed = paired("fire");
    g.zoomSpeed = paired("zoom");
  }
  return g;
}

Glance GlanceOf(const ResultSet& set) {
  Glance g;
  g.context.push_back(SetName(set.label, set.startTime) + ": Emberlux " + set.version + ", " +
                      ContextValue(set, "Runs per build") +
                      (ContextValue(set, "Runs per build") == "1" ? " run" : " runs") +
                      " per build, on " +
                      ContextValue(set, "Display") + "; from " + set.file);
  // A negative roundsPlanned means no fixed number of rounds was set, as in a run to a precision,
  // so only the finished rounds are told.
  if (!set.complete)
    g.context.push_back(set.roundsPlanned >= 0
                            ? Format("Incomplete: stopped after %d of %d rounds; these are the "
                                     "runs that finished",
                                     set.roundsDone, set.roundsPlanned)
                            : Format("Incomplete: stopped after %d rounds; these are the runs "
                                     "that finished",
                                     set.roundsDone));
  g.context.push_back("Machine: " + set.cpuModel + ", " + ContextValue(set, "Logical CPUs") +
                      " logical CPUs, " + ContextValue(set, "OS") + ", " +
                      ContextValue(set, "Kernel") + "; SDL 1.2: " +
                      ContextValue(set, "SDL loaded"));
  g.blitIsSdlCopy = BlitIsSdlCopy(set);
  for (const SetBuild& b : set.builds) g.builds.push_back(GlanceBuildOf(set, b));
  g.kernels = set.kernels;
  return g;
}
