/*
 * Decides whether a run's figures could belong to one real run, mostly by holding them against
 * each other. PlausibleRun first takes each figure alone, then the limits, the frame rate and the
 * stages against the run time. A run that passes and has totals goes on to PlausibleTotals, which
 * holds the unrounded totals against the printed figures. The first failed test ends the check, so
 * one reason and one field are reported even where several would fail.
 */
#include "plausible_run.h"

#include <algorithm>
#include <cmath>

#include "clock_floor.h"
#include "text.h"

namespace {

const RunField& FieldOf(double RunFigures::*member) {
  for (const RunField& f : RunFields())
    if (f.member == member) return f;
  // A member that is not in the table is reported as the first field, so a new check needs its
  // member listed in RunFields.
  return RunFields().front();
}

}  // namespace

// Both outputs are written only on failure, and field may be null.
bool PlausibleRun(const RunFigures& r, std::string& why, const RunField** field) {
  auto fail = [&](double RunFigures::*member, const std::string& reason) {
    why = reason;
    if (field) *field = &FieldOf(member);
    return false;
  };
  // This has to come first: comparisons with NaN are false, so a NaN would slip through the range
  // tests below.
  for (const RunField& f : RunFields()) {
    const double v = r.*f.member;
    if (f.kind == FieldKind::Total && v < 0) continue;  // a run without its totals
    if (!std::isfinite(v) || v < 0)
      return fail(f.member, Format("%s is %g, which no run can have", f.name, v));
  }
  if (r.width < 1 || r.height < 1 || r.bitsPerPixel < 1 || r.bitsPerPixel > 32)
    return fail(&RunFigures::width, Format("not a video mode (%.0fx%.0fx%.0f)", r.width, r.height,
                                           r.bitsPerPixel));
  if (r.execution > kLongestRunSeconds || r.wall > kLongestRunSeconds)
    return fail(r.execution > kLongestRunSeconds ? &RunFigures::execution : &RunFigures::wall,
                Format("a run of %.0f s, over a day", std::max(r.execution, r.wall)));
  // The frame rate is printed from the unrounded run time: it lies between
  // 10000 frames over the longest and the shortest time that rounds so.
  if (r.execution >= 0.01) {
    // For a printed 2.50 s the bounds are 10000 / 2.505, rounded down to 3992, and 10000 / 2.495,
    // rounded up to 4009. A time printed as 0.00 is skipped above, as its lower edge would be
    // negative.
    const double slowest = std::floor(10000.0 / (r.execution + 0.005));
    const double fastest = std::ceil(10000.0 / (r.execution - 0.005));
    if (r.framesPerSecond < slowest || r.framesPerSecond > fastest)
      return fail(&RunFigures::framesPerSecond,
                  Format("%.0f frames per second do not follow from 10000 frames in %.2f s",
                         r.framesPerSecond, r.execution));
  }
  // The slack is one step of the printed hundredths: stages of 2.52 s in a run of 2.50 s fail.
  if (r.stageSeconds > r.execution + 0.01)
    return fail(&RunFigures::stageSeconds,
                Format("the stages took longer than the whole run (%.2f s of a run of %.2f s)",
                       r.stageSeconds, r.execution));
  for (double RunFigures::*stage : {&RunFigures::fire, &RunFigures::zoom, &RunFigures::blit})
    if (r.*stage > r.execution + 0.01)
      return fail(stage, Format("a stage of %.2f s in a run of %.2f s", r.*stage, r.execution));
  for (double RunFigures::*share :
       {&RunFigures::firePercent, &RunFigures::zoomPercent, &RunFigures::blitPercent})
    if (r.*share > 100) return fail(share, Format("a stage's share of %.0f%%", r.*share));
  if (r.firePercent + r.zoomPercent + r.blitPercent > 100)
    return fail(&RunFigures::blitPercent, "the three shares add up to more than 100%");
  // Each stage is printed to hundredths: three roundings apart from the sum's.
  if (std::fabs(r.fire + r.zoom + r.blit - r.stageSeconds) > 0.025)
    return fail(&RunFigures::blit, Format("the three stages (%.2f s) do not add up to their sum "
                                          "(%.2f s)",
                                          r.fire + r.zoom + r.blit, r.stageSeconds));
  if (HasTotals(r)) return PlausibleTotals(r, why, field);
  return true;
}

bool PlausibleTotals(const RunFigures& r, std::string& why, const RunField** field) {
  auto fail = [&](double RunFigures::*member, const std::string& reason) {
    why = reason;
    if (field) *field = &FieldOf(member);
    return false;
  };
  // The frame count must match exactly, because the stage slack below allows one tick for each of
  // kFramesPerRun frames.
  if (r.frames != kFramesPerRun)
    return fail(&RunFigures::frames, Format("totals of %.0f frames, where every run has %d",
                                            r.frames, kFramesPerRun));
  // No slack here, as nothing in these sums has been rounded to hundredths.
  if (r.fireNs + r.zoomNs + r.blitNs > r.runNs)
    return fail(&RunFigures::runNs, "the totals' stages add up to more than their run");
  // The same readings as the printout's: each frame's stage reads within a
  // tick of its unrounded span, and the printout rounds each total to 10 ms.
  // The run is two readings, a tick apart at most.
  struct Check {
    double RunFigures::*ns;
    double printed, slackMs;
    const char* name;
  };
  // Slack is in milliseconds: one tick per reading error, 5 for half of the 10 ms rounding and 0.5
  // to spare. A run printed as 2.50 s therefore accepts totals from 2493.5 to 2506.5 ms.
  const Check checks[] = {{&RunFigures::runNs, r.execution, 1 + 5.5, "run"},
                          {&RunFigures::fireNs, r.fire, kFramesPerRun + 5.5, "Fire"},
                          {&RunFigures::zoomNs, r.zoom, kFramesPerRun + 5.5, "Zoom"},
                          {&RunFigures::blitNs, r.blit, kFramesPerRun + 5.5, "Blit"}};
  for (const Check& c : checks)
    if (std::fabs(r.*c.ns / 1e6 - c.printed * 1000) > c.slackMs)
      return fail(c.ns, Format("the unrounded %s of %.3f s is not the printed %.2f s summed "
                               "unrounded",
                               c.name, r.*c.ns / 1e9, c.printed));
  return true;
}
