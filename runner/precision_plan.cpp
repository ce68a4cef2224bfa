/*
 * Works out which figures are still too uncertain and puts the answer into words. ShortOfPrecision
 * measures each interval with HalfWidth, compares it with the precision as a share (0.05 is 5%)
 * and estimates the rounds needed with RoundsFor. WaitsFor and WaitingFor read the resulting list
 * and pass over slow builds, which stay in it all the same.
 */
#include "precision_plan.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

#include "baseline.h"
#include "set_statistics.h"
#include "text.h"

bool WaitsFor(const std::vector<ShortFigure>& short_) {
  for (const ShortFigure& f : short_)
    if (!f.slow) return true;
  return false;
}

double HalfWidth(double low, double high) {
  // Written as !(x > 0) so that NaN is caught too; a ratio without a positive bound has no
  // logarithm and counts as infinitely wide.
  if (!(low > 0) || !(high > 0)) return INFINITY;
  // Half the distance between the logarithms, turned back into a share: 2.00 to 2.42 is a factor
  // of 1.21, whose square root is 1.1, so 0.10.
  return std::exp((std::log(high) - std::log(low)) / 2) - 1;
}

namespace {

// Rounds that would bring a half-width `now` after `rounds` to `goal`: it
// shrinks as one over the square root of the rounds.
int RoundsFor(double now, double goal, int rounds) {
  if (!std::isfinite(now)) return kPlanFirstRounds;
  // With 3 rounds at 0.10 and a goal of 0.05 the ratio is about 1.95, its square 3.82, and 11.5
  // rounds become 12.
  const double ratio = std::log1p(now) / std::log1p(goal);
  const double needed = std::ceil(rounds * ratio * ratio);
  // Compared as a double before the conversion, since a huge value would not fit an int. One above
  // the limit means out of reach; otherwise the answer is at least one round more.
  return needed > kPlanMostRounds ? kPlanMostRounds + 1 : std::max(int(needed), rounds + 1);
}

}  // namespace

std::vector<ShortFigure> ShortOfPrecision(const std::vector<BuildResult>& results,
                                          const ResultSet* baseline, double precision,
                                          double margin, int rounds) {
  std::vector<ShortFigure> out;
  for (const BuildResult& b : results) {
    if (strcmp(b.info.kernel, "scalar") == 0 || b.runs.empty()) continue;
    const std::pair<const char*, const SpeedUp*> speedUps[] = {{"fire", &b.fireSpeedUp},
                                                               {"zoom", &b.zoomSpeedUp}};
    for (const auto& [figure, s] : speedUps) {
      if (s->median <= 0) continue;  // no scalar twin ran, or a stage under 0.005 s
      const double half = s->interval ? HalfWidth(s->low, s->high) : INFINITY;
      if (half <= precision) continue;
      out.push_back({b.Label() + " " + figure + " speed-up", half,
                     RoundsFor(half, precision, rounds), b.slow});
    }
  }
  if (baseline) {
    const ResultSet now = CurrentSet(results);
    const SetComparison c = CompareSets(*baseline, now, margin);
    for (const ComparedRow& r : c.rows) {
      if (r.bothZero) continue;
      const double half = r.tooFewRuns ? INFINITY : HalfWidth(r.ratioLow, r.ratioHigh);
      if (half <= precision) continue;
      bool slow = false;
      // A compared row does not carry the slow mark, so it is looked up by build name and either
      // of the build's SDL fields.
      for (const BuildResult& b : results)
        slow |= b.slow && r.build == b.info.name && (r.sdl == b.sdl || r.sdl == b.sdlLoaded);
      out.push_back({r.build + " " + r.figure + " against the baseline", half,
                     RoundsFor(half, precision, rounds), slow});
    }
  }
  return out;
}

std::string WaitingFor(const std::vector<ShortFigure>& all) {
  // A slow build's figures are not waited for.
  std::vector<ShortFigure> short_;
  for (const ShortFigure& f : all)
    if (!f.slow) short_.push_back(f);
  if (short_.empty()) return "every figure within the precision";
  // The widest first: the one that sets the pace.
  size_t widest = 0;
  // An infinite half-width beats every finite one, so a figure without an interval is named first.
  for (size_t i = 1; i < short_.size(); ++i)
    if (short_[i].halfWidth > short_[widest].halfWidth) widest = i;
  const ShortFigure& w = short_[widest];
  std::string text = "waiting for " + w.what +
                     (std::isfinite(w.halfWidth) ? Format(" (+-%.1f%%)", w.halfWidth * 100)
                                                 : std::string(" (no interval yet)"));
  if (short_.size() > 1) text += Format(" and %zu more", short_.size() - 1);
  return text;
}

bool ParseDuration(const std::string& text, double& seconds) {
  char* end = nullptr;
  const double v = strtod(text.c_str(), &end);
  if (text.empty() || end == text.c_str() || !(v > 0) || !std::isfinite(v)) return false;
  const std::string unit = end;
  // An unknown unit gives 0 and is refused; "1.5h" gives 5400 seconds.
  const double scale = unit.empty() || unit == "s" ? 1 : unit == "m" ? 60 : unit == "h" ? 3600 : 0;
  if (scale == 0) return false;
  seconds = v * scale;
  // More than seven days is refused.
  return seconds <= 7 * 86400;
}
