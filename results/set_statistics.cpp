#include "set_statistics.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <utility>

#include "clock_floor.h"
#include "paired_ratios.h"
#include "set_builds.h"
#include "text.h"
#include "verdicts.h"

const char* const kComparedFigures[4] = {"run", "fire", "zoom", "blit"};




const SetBuild* MatchingBuild(const SetBuild& b, const ResultSet& after, const ResultSet& before) {
  for (const SetBuild& r : before.builds)
    if (r.name == b.name && r.sdl == b.sdl) return &r;
  int here = 0, there = 0;
  for (const SetBuild& x : after.builds) here += x.name == b.name;
  const SetBuild* only = nullptr;
  for (const SetBuild& r : before.builds)
    if (r.name == b.name) ++there, only = &r;
  return here == 1 && there == 1 ? only : nullptr;
}

namespace {

std::vector<double> Logs(const std::vector<double>& v) {
  std::vector<double> logs;
  for (double x : v) logs.push_back(std::log(std::max(x, kSmallestTime)));
  return logs;
}

// What the clock alone gives a log time of a figure whose median is `seconds`.
double LogFloor(const std::string& figure, double seconds) {
  const double share = ClockFloorShare(figure, std::max(seconds, kSmallestTime));
  return share * share;
}

// The stage of kComparedFigures that the speed-up of `figure` is of.
int FigureIndex(const char* figure) { return std::string(figure) == "fire" ? 1 : 2; }

// A row of times: the difference of the two sets' mean log times, which is
// the build's share of its rounds changed plus the machine's level changed.
// The share is paired within each round as a speed-up is; the level is
// taken as known no better than one round's: a machine that wanders slowly
// from run to run moves its rounds together, and their mean is then hardly
// surer than any one of them (under such a wander the rounds' spread over
// their count would call one machine different from itself in a quarter of
// pairs).
void TimesOfParts(const BuildStatistics& old, const BuildStatistics& fresh, const SetStatistics& before,
                  const SetStatistics& after, int f, ComparedRow& row) {
  const std::vector<double>& x = old.relativeLogs[f];
  const std::vector<double>& y = fresh.relativeLogs[f];
  const double n1 = double(x.size()), n2 = double(y.size());
  std::vector<VariancePart> parts = {
      {std::max(SampleVariance(x), old.logFloor[f]) / n1, n1 - 1},
      {std::max(SampleVariance(y), fresh.logFloor[f]) / n2, n2 - 1}};
  for (const SetStatistics* s : {&before, &after})
    if (s->levelRounds > 1) parts.push_back({s->levelVariance, double(s->levelRounds - 1)});
  WelchOfParts(Mean(fresh.logs[f]) - Mean(old.logs[f]), parts, row);
  row.fixedVariance = parts.size() > 2 ? row.standardError * row.standardError - parts[0].variance -
                                             parts[1].variance
                                       : 0;
}

ComparedRow TimeRow(const SetBuild& now, const BuildStatistics& old, const BuildStatistics& fresh,
                    const SetStatistics& before, const SetStatistics& after, int f) {
  ComparedRow row;
  row.build = now.name;
  row.sdl = now.sdl;
  row.figure = kComparedFigures[f];
  row.runsBefore = old.runs;
  row.runsAfter = fresh.runs;
  row.medianBefore = old.median[f];
  row.medianAfter = fresh.median[f];
  row.bothZero = !old.anyAbove[f] && !fresh.anyAbove[f];
  if (old.runs > 0 && fresh.runs > 0)
    row.ratio = std::max(row.medianAfter, kSmallestTime) / std::max(row.medianBefore, kSmallestTime);
  row.tooFewRuns = row.runsBefore < kMinRunsPerSide || row.runsAfter < kMinRunsPerSide;
  if (!row.bothZero && !row.tooFewRuns)
    TimesOfParts(old, fresh, before, after, f, row);
  return row;
}

// A form's speed-up over its scalar twin in each set, from each set's own
// per-round ratios: a drift of the machine's speed cancels within a round.
bool SpeedUpRow(const SetBuild& now, const BuildStatistics& old, const BuildStatistics& fresh,
                const char* figure, ComparedRow& row) {
  const int s = FigureIndex(figure) - 1;
  if (old.twin < 0 || fresh.twin < 0 || now.kernel == "scalar") return false;
  if (!old.speedUp[s] || !fresh.speedUp[s]) return false;  // a stage of 0.00 s: no ratio
  const std::vector<double>& x = old.speedUpLogs[s];
  const std::vector<double>& y = fresh.speedUpLogs[s];
  const PairedRatio& a = old.speedUpRatio[s];
  const PairedRatio& b = fresh.speedUpRatio[s];
  if (a.estimate <= 0 || b.estimate <= 0) return false;  // a stage under 0.005 s
  row.build = now.name;
  row.sdl = now.sdl;
  row.figure = std::string(figure) + " speed-up";
  row.speedUp = true;
  row.runsBefore = int(x.size());
  row.runsAfter = int(y.size());
  row.medianBefore = a.estimate;
  row.medianAfter = b.estimate;
  row.ratio = b.estimate / a.estimate;
  row.tooFewRuns = row.runsBefore < kMinRunsPerSide || row.runsAfter < kMinRunsPerSide;
  if (!row.tooFewRuns) WelchOnLogs(x, y, old.speedUpFloor[s], fresh.speedUpFloor[s], row);
  return true;
}

// The index of `b` among the builds of `set` (b is one of them).
size_t IndexOf(const ResultSet& set, const SetBuild* b) { return size_t(b - set.builds.data()); }

}  // namespace

namespace {

// The round of each run of `b`, as paired_ratios takes it (a file without
// rounds: a run's place).
int RoundOfRun(const SetBuild& b, size_t i) {
  return b.rounds.size() == b.runs.size() ? b.rounds[i] : int(i) + 1;
}

// Each round's level: the mean over the builds that ran in it of a run's
// log time less its build's mean. A drift or a wander of the machine moves
// every build of a round alike, so a run's log less its round's level is its
// build's share of the round, as a speed-up is.
std::map<int, double> RoundLevels(const ResultSet& set, const SetStatistics& statistics) {
  std::map<int, std::pair<double, int>> sums;
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const std::vector<double>& logs = statistics.builds[i].logs[0];
    if (logs.empty()) continue;
    double mean = 0;
    for (double x : logs) mean += x;
    mean /= double(logs.size());
    for (size_t j = 0; j < logs.size(); ++j) {
      auto& [sum, count] = sums[RoundOfRun(set.builds[i], j)];
      sum += logs[j] - mean;
      ++count;
    }
  }
  std::map<int, double> levels;
  for (const auto& [round, s] : sums) levels[round] = s.first / s.second;
  return levels;
}

// Each run's log less its round's level, and how the levels vary.
void RelativeToRounds(const ResultSet& set, SetStatistics& out) {
  const std::map<int, double> levels = RoundLevels(set, out);
  std::vector<double> each;
  for (const auto& level : levels) each.push_back(level.second);
  out.levelRounds = int(each.size());
  out.levelVariance = SampleVariance(each);
  for (size_t i = 0; i < set.builds.size(); ++i)
    for (int k = 0; k < 4; ++k) {
      BuildStatistics& f = out.builds[i];
      f.relativeLogs[k] = f.logs[k];
      for (size_t j = 0; j < f.logs[k].size(); ++j)
        f.relativeLogs[k][j] -= levels.at(RoundOfRun(set.builds[i], j));
    }
}

// Each build's Fire and Zoom speed-ups over its twin, once every build's
// medians are known.
void SpeedUpsOf(const ResultSet& set, SetStatistics& out) {
  for (size_t i = 0; i < set.builds.size(); ++i) {
    BuildStatistics& f = out.builds[i];
    if (f.twin < 0) continue;
    const BuildStatistics& twin = out.builds[size_t(f.twin)];
    const SetBuild& base = set.builds[size_t(f.twin)];
    // Both sides by one reading; the clock's floor only for printed figures.
    const bool unrounded = twin.unrounded && f.unrounded;
    const Reading reading = unrounded ? Reading::Unrounded : Reading::Printed;
    for (const char* figure : {"fire", "zoom"}) {
      const int k = FigureIndex(figure), s = k - 1;
      // The medians by the reading the ratios are of: a side read by its own
      // totals has another median than its printed one, and another floor.
      const double over = twin.unrounded == unrounded ? twin.median[k]
                                                      : Median(FigureOf(base, figure, reading));
      const double under = f.unrounded == unrounded
                               ? f.median[k]
                               : Median(FigureOf(set.builds[i], figure, reading));
      if (over <= 0 || under <= 0) continue;
      f.speedUp[s] = true;
      f.speedUpLogs[s] = SpeedUpLogs(base, set.builds[i], figure, reading);
      f.speedUpFloor[s] = unrounded ? 0 : RatioFloorVariance(figure, over, under);
      f.speedUpRatio[s] = RatioOfRounds(f.speedUpLogs[s], f.speedUpFloor[s]);
    }
  }
}

}  // namespace

SetStatistics StatisticsOf(const ResultSet& set) { return StatisticsOf(set, Reading::Unrounded); }

SetStatistics StatisticsOf(const ResultSet& set, Reading reading) {
  SetStatistics out;
  out.set = &set;
  out.reading = reading;
  out.builds.resize(set.builds.size());
  for (size_t i = 0; i < set.builds.size(); ++i) {
    const SetBuild& b = set.builds[i];
    BuildStatistics& f = out.builds[i];
    f.runs = int(b.runs.size());
    // The clock's floor is the printed figures'; the totals are read in ns.
    f.unrounded = reading == Reading::Unrounded && Unrounded(b);
    const Reading own = f.unrounded ? Reading::Unrounded : Reading::Printed;
    for (int k = 0; k < 4; ++k) {
      const std::vector<double> values = FigureOf(b, kComparedFigures[k], own);
      f.median[k] = Median(values);
      f.anyAbove[k] = std::any_of(values.begin(), values.end(), [](double v) { return v > 0; });
      f.logs[k] = Logs(values);
      f.logFloor[k] = f.unrounded ? 0 : LogFloor(kComparedFigures[k], f.median[k]);
    }
    if (const SetBuild* twin = ScalarTwin(set, b)) f.twin = int(IndexOf(set, twin));
  }
  RelativeToRounds(set, out);
  SpeedUpsOf(set, out);
  return out;
}

SetComparison CompareSets(const ResultSet& before, const ResultSet& after, double margin) {
  return CompareSets(StatisticsOf(before), StatisticsOf(after), margin);
}

namespace {

// Both sides of a comparison by one reading: the unrounded totals when both
// sets have them, else the printed figures on both sides (one side's own
// figures worked out again when it was taken unrounded). Says which file
// lacked them.
SetStatistics OneReading(const SetStatistics& side, const SetStatistics& other, SetComparison& c) {
  if (Unrounded(*other.set) && Unrounded(*side.set)) return side;
  if (Unrounded(*side.set) || Unrounded(*other.set)) {
    c.printedOnly = true;
    c.withoutTotals = Unrounded(*side.set) ? other.set->file : side.set->file;
  }
  return side.reading == Reading::Printed ? side : StatisticsOf(*side.set, Reading::Printed);
}

// The later set's machine level over the earlier's: the median over the
// builds both ran of the ratio of their run's medians, each build's own
// change aside.
double MachineRatio(const SetComparison& c) {
  std::vector<double> ratios;
  for (const ComparedRow& r : c.rows)
    if (!r.speedUp && r.figure == "run" && r.medianBefore > 0 && r.medianAfter > 0)
      ratios.push_back(r.medianAfter / r.medianBefore);
  return ratios.empty() ? 1 : Median(ratios);
}

}  // namespace

SetComparison CompareSets(const SetStatistics& givenBefore, const SetStatistics& givenAfter,
                          double margin) {
  const ResultSet& before = *givenBefore.set;
  const ResultSet& after = *givenAfter.set;
  SetComparison c;
  c.before = &before;
  c.after = &after;
  c.margin = margin;
  const SetStatistics beforeFigures = OneReading(givenBefore, givenAfter, c);
  const SetStatistics afterFigures = OneReading(givenAfter, givenBefore, c);
  c.rows.reserve(after.builds.size() * 6);  // four figures and two speed-ups a build at most
  for (size_t i = 0; i < after.builds.size(); ++i) {
    const SetBuild& b = after.builds[i];
    const SetBuild* old = MatchingBuild(b, after, before);
    if (!old) {
      c.unmatched.push_back(b.name + (b.sdl != kUnknown ? " (" + b.sdl + ")" : ""));
      continue;
    }
    const BuildStatistics& was = beforeFigures.builds[IndexOf(before, old)];
    const BuildStatistics& is = afterFigures.builds[i];
    for (int f = 0; f < 4; ++f)
      c.rows.push_back(TimeRow(b, was, is, beforeFigures, afterFigures, f));
    for (const char* figure : {"fire", "zoom"}) {
      ComparedRow row;
      if (SpeedUpRow(b, was, is, figure, row)) c.rows.push_back(row);
    }
  }
  // Two questions: did the times change, and did what a form buys change.
  // Each is a family of its own under Holm's method, and the family-wise
  // error rate is shared between them (Bonferroni), so that a false call
  // anywhere stays at kFamilyErrorRate. One Holm over all the rows would put
  // the speed-ups that did not change (every time doubled) at the end of
  // every step and cost the rows of times their power.
  std::vector<ComparedRow*> times, speedUps;
  for (ComparedRow& row : c.rows)
    if (!row.bothZero && !row.tooFewRuns) (row.speedUp ? speedUps : times).push_back(&row);
  DecideFamily(times, margin, kFamilyErrorRate / 2);
  DecideFamily(speedUps, margin, kFamilyErrorRate / 2);
  c.family = int(times.size());
  c.speedUpFamily = int(speedUps.size());
  c.machineRatio = MachineRatio(c);
  c.method = Format("Welch's t test on the logs of the times (a speed-up: of its per-round "
                    "ratios), two-sided, each run's time paired with its round's and the "
                    "machine's level taken as sure as one round's; Holm's method over the %d rows of times tested and, "
                    "apart, the %d of speed-ups, at %.3f each (%.2f family-wise in all); each "
                    "interval at its Holm step's level; \"the same\": that interval within "
                    "+-%.0f%% (--margin)",
                    c.family, c.speedUpFamily, kFamilyErrorRate / 2, kFamilyErrorRate,
                    margin * 100);
  return c;
}

SetComparison CompareSpeedUps(const ResultSet& first, const ResultSet& other, double margin) {
  return CompareSpeedUps(StatisticsOf(first), StatisticsOf(other), margin);
}

SetComparison CompareSpeedUps(const SetStatistics& givenFirst, const SetStatistics& givenOther,
                              double margin) {
  const ResultSet& first = *givenFirst.set;
  const ResultSet& other = *givenOther.set;
  SetComparison c;
  c.before = &first;
  c.after = &other;
  c.margin = margin;
  const SetStatistics firstStatistics = OneReading(givenFirst, givenOther, c);
  const SetStatistics otherFigures = OneReading(givenOther, givenFirst, c);
  for (size_t i = 0; i < other.builds.size(); ++i) {
    const SetBuild& b = other.builds[i];
    const SetBuild* old = MatchingBuild(b, other, first);
    bool any = false;
    for (const char* figure : {"fire", "zoom"}) {
      ComparedRow row;
      if (old && SpeedUpRow(b, firstStatistics.builds[IndexOf(first, old)], otherFigures.builds[i],
                            figure, row)) {
        c.rows.push_back(row);
        any = true;
      }
    }
    // A form with a speed-up here and none on the first machine (its build
    // refused there, or not run) is named, not dropped in silence.
    const SetBuild* twin = ScalarTwin(other, b);
    if (!any && b.kernel != "scalar" && twin && SpeedUpOf(*twin, b, "fire").estimate > 0)
      c.unmatched.push_back(b.name + (b.sdl != kUnknown ? " (" + b.sdl + ")" : ""));
  }
  // One question, whether what a form buys differs between the two
  // machines: its rows are the one family, at the whole family-wise rate.
  // Each pair of machines is a family of its own, as each pair of sets of
  // one machine is, so that a verdict of one pair does not change with the
  // other machines a report is given (docs/comparison.md).
  std::vector<ComparedRow*> speedUps;
  for (ComparedRow& row : c.rows)
    if (!row.tooFewRuns) speedUps.push_back(&row);
  DecideFamily(speedUps, margin, kFamilyErrorRate);
  c.speedUpFamily = int(speedUps.size());
  c.method = Format("Welch's t test on the logs of each set's per-round speed-ups, two-sided; "
                    "Holm's method over the %d rows of speed-ups of these two machines, at %.2f "
                    "family-wise; each interval at its Holm step's level; \"the same\": that "
                    "interval within +-%.0f%% (--margin)",
                    c.speedUpFamily, kFamilyErrorRate, margin * 100);
  return c;
}

bool ShareBuilds(const ResultSet& a, const ResultSet& b) {
  for (const SetBuild& x : a.builds)
    for (const SetBuild& y : b.builds)
      if (x.name == y.name) return true;
  return false;
}
