/*
 * Gathers what the writers show of a result set into one SetSummary. SummaryOf walks the builds in
 * the set's order, fills a BuildSummary for each, and folds their noise flags and run counts into
 * set-wide ones.
 */
#include "set_summary.h"

#include <string>
#include <utility>

#include "run_seconds.h"
#include "set_builds.h"

namespace {

int IndexIn(const ResultSet& set, const SetBuild* b) {
  // The subtraction holds only when b points into set.builds itself; null, for no twin, becomes
  // -1.
  return b ? int(b - set.builds.data()) : -1;
}

}  // namespace

bool BlitIsSdlCopy(const ResultSet& set) {
  for (const auto& entry : set.context)
    if (entry.first == "Display") return entry.second.find("dummy") != std::string::npos;
  return false;
}

SetSummary SummaryOf(const ResultSet& set) { return SummaryOf(set, StatisticsOf(set)); }

SetSummary SummaryOf(const ResultSet& set, SetStatistics statistics) {
  SetSummary out;
  // Moved before the loop because BuildSpeedUp reads out.statistics there. It must describe this
  // same set, since i indexes the builds of both.
  out.statistics = std::move(statistics);
  out.ranManySdl = RanManySdl(set);
  out.blitIsSdlCopy = BlitIsSdlCopy(set);
  out.builds.resize(set.builds.size());
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    BuildSummary& s = out.builds[i];
    s.unrounded = Unrounded(b);
    s.scalarTwin = IndexIn(set, ScalarTwin(set, b));
    s.quietTwin = IndexIn(set, QuietTwin(set, b));
    for (int k = 0; k < 6; ++k) s.spread[k] = SpreadOf(b, kSpreadFigures[k]);
    s.speedUp[0] = BuildSpeedUp(out.statistics, i, "fire");
    s.speedUp[1] = BuildSpeedUp(out.statistics, i, "zoom");
    s.presentingCost[0] = PresentingCost(set, b, "run");
    s.presentingCost[1] = PresentingCost(set, b, "blit");
    s.machine = MachinePartOf(b);
    for (const Spread& spread : s.spread) {
      out.anyNoisy |= spread.Noisy();
      out.anyClockBound |= spread.ClockBound();
    }
    out.measuredRuns += s.machine.runs;
    out.disturbedRuns += s.machine.disturbed;
    out.runsAgain += s.machine.again;
    // A negative cpuSeconds means unknown, so one build at 0 or more sets this.
    out.cpuKnown |= s.machine.cpuSeconds >= 0;
  }
  return out;
}
