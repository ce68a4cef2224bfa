/*
 * Decides whether a run plan may stop, and words what it still waits for. ShortOfPrecision turns
 * the result set's summary, and a baseline comparison when there is one, into a list of figures,
 * each with its half-width, its goal and an estimate of the rounds needed. WaitsFor and WaitingFor
 * then read that list, both passing over slow builds, so a list holding nothing else no longer
 * keeps the plan going. An infinite half-width stands for "no interval yet" throughout, and no
 * finite goal is met by it.
 */
#include "precision_plan.h"

#include <cmath>
#include <cstdlib>

#include "set_statistics.h"
#include "set_summary.h"
#include "text.h"

bool WaitsFor(const std::vector<ShortFigure>& short_) {
  for (const ShortFigure& f : short_)
    if (!f.slow) return true;
  return false;
}

// Half the interval's length in logs, turned back into a share: 1.00 to 1.21 gives sqrt(1.21) - 1,
// or 10%. An end at zero or below, or NaN, has no usable logarithm and counts as no interval.
double HalfWidth(double low, double high) {
  if (!(low > 0) || !(high > 0)) return INFINITY;
  return std::exp((std::log(high) - std::log(low)) / 2) - 1;
}

bool PlanReached(double halfWidth, double precision, int rounds) {
  return rounds >= kPlanLeastRoundsToStop && halfWidth <= precision;
}

// With 100 s gone after 5 rounds the next is expected to end at 120 s, so a limit of 120 still
// admits it and 119 does not. Before the first round there is no mean, and the time is never up.
bool PlanTimeUp(double elapsed, int rounds, double maxTime) {
  return rounds > 0 && elapsed + elapsed / rounds > maxTime;
}

namespace {

// Rounds that would bring a half-width `now` after `rounds` to `goal`: it
// shrinks as one over the square root of the rounds.
int RoundsFor(double now, double goal, int rounds) {
  if (!std::isfinite(now)) return std::max(kPlanFirstRounds, rounds + 1);
  // From 4% after 5 rounds to a goal of 2%, the ratio is about 1.98 and its square 3.92, so 19.6
  // rounds, rounded up to 20.
  const double ratio = std::log1p(now) / std::log1p(goal);
  const double needed = std::max(std::ceil(rounds * ratio * ratio), double(kPlanLeastRoundsToStop));
  // Compared as a double before the cast, since a huge estimate would not fit an int. One past the
  // most rounds means out of reach; otherwise the answer is at least one more round.
  return needed > kPlanMostRounds ? kPlanMostRounds + 1 : std::max(int(needed), rounds + 1);
}

}  // namespace

std::vector<ShortFigure> ShortOfPrecision(const ResultSet& set,
                                          const ResultSet* baseline, double precision,
                                          double margin, int rounds) {
  std::vector<ShortFigure> out;
  // The same speed-ups and costs as every output of the set shows.
  const SetSummary summary = SummaryOf(set);
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    if (b.runs.empty()) continue;
    if (b.presents) {
      // What presenting costs, as a share of itself; its speed-ups not waited for.
      const PairedDifference& d = summary.builds[i].presentingCost[1];  // of the Blit
      if (d.rounds == 0) continue;
      const double goal = precision * kPresentingCostShare;
      // Relative to the mean cost: 0.48 to 0.52 around 0.50 is 4%. A single round or a mean not
      // above zero gives no such share.
      const double half = d.rounds >= 2 && d.mean > 0 ? (d.high - d.low) / 2 / d.mean : INFINITY;
      if (PlanReached(half, goal, rounds)) continue;
      out.push_back({BuildLabel(b) + " what presenting costs", half, RoundsFor(half, goal, rounds),
                     b.slow, goal});
      continue;
    }
    if (b.kernel == "scalar") continue;
    for (int k = 0; k < 2; ++k) {
      const char* figure = k == 0 ? "fire" : "zoom";
      const SpeedUp& s = summary.builds[i].speedUp[k];
      if (s.median <= 0) continue;  // no scalar twin ran, or a stage under 0.005 s
      const double half = s.interval ? HalfWidth(s.low, s.high) : INFINITY;
      if (PlanReached(half, precision, rounds)) continue;
      out.push_back({BuildLabel(b) + " " + figure + " speed-up", half,
                     RoundsFor(half, precision, rounds), b.slow, precision});
    }
  }
  if (baseline) {
    const SetComparison c = CompareSets(StatisticsOf(*baseline), summary.statistics, margin);
    for (const ComparedRow& r : c.rows) {
      if (r.bothZero) continue;
      const double half = r.tooFewRuns ? INFINITY : HalfWidth(r.ratioLow, r.ratioHigh);
      if (PlanReached(half, precision, rounds)) continue;
      // The row carries only a build name and an SDL, so its slow flag is looked up in the set, by
      // the SDL asked for or the one loaded when that is known.
      bool slow = false;
      for (const SetBuild& b : set.builds)
        slow |= b.slow && r.build == b.name && (r.sdl == b.sdlAsked || (b.sdl != kUnknown && r.sdl == b.sdl));
      out.push_back({r.build + " " + r.figure + " against the baseline", half,
                     RoundsFor(half, precision, rounds), slow, precision});
    }
  }
  return out;
}

namespace {

// A half-width as few characters say it: "+-7.2%", "+-309%", "+-1%".
std::string Share(double halfWidth) {
  const double percent = halfWidth * 100;
  // From 9.95 on, one decimal would round to "10.0", so whole percents take over there.
  if (percent >= 9.95) return Format("+-%.0f%%", percent);
  const std::string tenths = Format("%.1f", percent);
  return "+-" + (tenths.size() > 2 && tenths.compare(tenths.size() - 2, 2, ".0") == 0
                     ? tenths.substr(0, tenths.size() - 2)
                     : tenths) + "%";
}

}  // namespace

std::string WaitingFor(const std::vector<ShortFigure>& all) {
  // A slow build's figures are not waited for.
  std::vector<ShortFigure> short_;
  for (const ShortFigure& f : all)
    if (!f.slow) short_.push_back(f);
  if (short_.empty()) return "every figure within the precision";
  // Figures inside their goal are still listed before the least round count for stopping, which
  // gets a message of its own.
  bool within = true;
  for (const ShortFigure& f : short_) within &= f.halfWidth <= f.goal;
  if (within)
    return Format("every figure within the precision; a plan stops from round %d on",
                  kPlanLeastRoundsToStop);
  // The widest first: the one that sets the pace.
  size_t widest = 0;
  // An infinite half-width wins here, so a figure without an interval is named first; ties keep
  // the earlier one.
  for (size_t i = 1; i < short_.size(); ++i)
    if (short_[i].halfWidth > short_[widest].halfWidth) widest = i;
  const ShortFigure& w = short_[widest];
  std::string text = "waiting for " + w.what + " (" +
                     (std::isfinite(w.halfWidth) ? "interval " + Share(w.halfWidth)
                                                 : std::string("no interval yet")) +
                     ", wanted " + Share(w.goal) + ")";
  if (short_.size() > 1) text += Format(" and %zu more", short_.size() - 1);
  return text;
}

bool ParseDuration(const std::string& text, double& seconds) {
  char* end = nullptr;
  const double v = strtod(text.c_str(), &end);
  // Written as !(v > 0) so that NaN, which strtod accepts, is refused too.
  if (text.empty() || end == text.c_str() || !(v > 0) || !std::isfinite(v)) return false;
  const std::string unit = end;
  const double scale = unit.empty() || unit == "s" ? 1 : unit == "m" ? 60 : unit == "h" ? 3600 : 0;
  if (scale == 0) return false;
  seconds = v * scale;
  // Seven days at most, inclusive; past that the result is false although `seconds` has already
  // been written.
  return seconds <= 7 * 86400;
}
