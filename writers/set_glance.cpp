/*
 * Turns a result set and its summary into the short view: GlanceOf writes the context lines, then
 * calls GlanceBuildOf once per build in the set's order. Builds are matched by position alone, so
 * the summary must come from the same set. The overload without a summary works one out first and
 * hands it on.
 */
#include "set_glance.h"

#include "comparison_text.h"
#include "set_marks.h"
#include "text.h"

namespace {

// What presenting costs a build in its Blit, over its twin that does not present.
GlanceSpeed CostOf(const PairedDifference& d) {
  // No paired round leaves the default value. One round gives a mean, but the last field stays
  // false, since bounds need two rounds.
  if (d.rounds == 0) return {};
  return {d.mean, d.low, d.high, d.rounds >= 2};
}

}  // namespace

GlanceBuild GlanceBuildOf(const ResultSet& set, size_t index, const SetSummary& summary,
                          bool noiseMarks) {
  const SetBuild& b = set.builds[index];
  const BuildStatistics& f = summary.statistics.builds[index];
  const BuildSummary& s = summary.builds[index];
  GlanceBuild g;
  g.name = b.name;
  g.kernel = b.kernel;
  g.sdl = summary.ranManySdl ? b.sdl : "";
  g.presents = b.presents;
  g.scalarTwin = s.scalarTwin >= 0;
  g.sources = b.sources;
  g.runs = int(b.runs.size());
  g.failedRuns = b.failedRuns;
  g.refused = b.refused;
  g.unrounded = s.unrounded;
  // Name, counts and flags are filled in by now, so a build without runs still gets an entry, its
  // figures left at their defaults.
  if (b.runs.empty()) return g;
  // By kSpreadFigures: run, fps, fire, zoom, blit, rest.
  auto noisy = [&](int k) { return noiseMarks && s.spread[k].Noisy(); };
  // The two arrays are ordered differently: the medians have no fps, so Fire is median 1 but
  // spread 2.
  g.run = {f.median[0], noisy(0)};
  g.fire = {f.median[1], noisy(2)};
  g.zoom = {f.median[2], noisy(3)};
  g.blit = {f.median[3], noisy(4)};
  g.rest = {s.spread[5].median, noisy(5)};
  g.presentingCost = CostOf(s.presentingCost[1]);
  if (f.twin == int(index)) {  // the base over itself, run by run: 1 exactly
    g.fireSpeed = g.zoomSpeed = GlanceSpeed{1, 1, 1, false};
  } else if (f.twin >= 0) {
    // Taken within each round, as the runner takes them (paired_ratios.h).
    auto paired = [&](int s) {
      // A speed-up that was not worked out becomes a default PairedRatio. The bounds count as
      // known only when the lower one is above zero.
      const PairedRatio r = f.speedUp[s] ? f.speedUpRatio[s] : PairedRatio();
      return GlanceSpeed{r.estimate, r.low, r.high, r.low > 0};
    };
    g.fireSpeed = paired(0);
    g.zoomSpeed = paired(1);
  }
  return g;
}

Glance GlanceOf(const ResultSet& set) { return GlanceOf(set, SummaryOf(set)); }

Glance GlanceOf(const ResultSet& set, const SetSummary& summary) {
  Glance g;
  // The run count is compared as text, so exactly "1" gives the singular.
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
  g.blitIsSdlCopy = summary.blitIsSdlCopy;
  for (size_t i = 0; i < set.builds.size(); ++i) g.builds.push_back(GlanceBuildOf(set, i, summary));
  return g;
}
