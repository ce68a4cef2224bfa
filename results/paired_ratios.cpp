#include "paired_ratios.h"

#include <algorithm>
#include <cmath>
#include <map>

#include "clock_floor.h"
#include "run_seconds.h"
#include "student_t.h"

namespace {

// The values by round; a round met twice keeps its first run. Runs that came
// without their rounds (a set made before rounds were recorded, or put
// together by hand) were interleaved in a fixed order: a run's place is its
// round, as the results reader takes it.
std::map<int, double> ByRound(const std::vector<double>& values, const std::vector<int>& rounds) {
  std::map<int, double> by;
  const bool placed = rounds.size() != values.size();
  for (size_t i = 0; i < values.size(); ++i) by.insert({placed ? int(i) + 1 : rounds[i], values[i]});
  return by;
}

// The round of the value at `i`, as ByRound takes it.
int RoundAt(const std::vector<int>& rounds, size_t count, size_t i) {
  return rounds.size() != count ? int(i) + 1 : rounds[i];
}

// Whether the rounds rise from value to value (each met once), as they do
// in the sets the runner writes.
bool Rising(const std::vector<int>& rounds, size_t count) {
  if (rounds.size() != count) return true;
  for (size_t i = 1; i < rounds.size(); ++i)
    if (rounds[i] <= rounds[i - 1]) return false;
  return true;
}

double LogRatio(double base, double build) {
  return std::log(std::max(base, kSmallestTime)) - std::log(std::max(build, kSmallestTime));
}

}  // namespace

std::vector<double> PairedLogRatios(const std::vector<double>& base,
                                    const std::vector<int>& baseRounds,
                                    const std::vector<double>& build,
                                    const std::vector<int>& buildRounds) {
  std::vector<double> logs;
  if (Rising(baseRounds, base.size()) && Rising(buildRounds, build.size())) {
    // Both in order: the rounds matched as they come, as the maps below match them.
    logs.reserve(std::min(base.size(), build.size()));
    for (size_t i = 0, j = 0; i < base.size() && j < build.size();) {
      const int a = RoundAt(baseRounds, base.size(), i), b = RoundAt(buildRounds, build.size(), j);
      if (a < b) {
        ++i;
      } else if (b < a) {
        ++j;
      } else {
        logs.push_back(LogRatio(base[i++], build[j++]));
      }
    }
    return logs;
  }
  const std::map<int, double> a = ByRound(base, baseRounds), b = ByRound(build, buildRounds);
  for (const auto& [round, value] : a) {
    const auto other = b.find(round);
    if (other == b.end()) continue;
    logs.push_back(LogRatio(value, other->second));
  }
  return logs;
}

PairedRatio RatioOfRounds(const std::vector<double>& logRatios, double floorVariance,
                          double level) {
  PairedRatio r;
  r.rounds = int(logRatios.size());
  if (logRatios.empty()) return r;
  const double mean = Mean(logRatios);
  r.estimate = std::exp(mean);
  const double variance = std::max(SampleVariance(logRatios), floorVariance);
  r.logSd = std::sqrt(variance);
  if (r.rounds < 2) return r;
  const double half = StudentQuantile(1 - (1 - level) / 2, r.rounds - 1) *
                      std::sqrt(variance / r.rounds);
  r.low = std::exp(mean - half);
  r.high = std::exp(mean + half);
  return r;
}

double RatioFloorVariance(const std::string& figure, double baseSeconds, double buildSeconds) {
  const double a = ClockFloorShare(figure, std::max(baseSeconds, kSmallestTime));
  const double b = ClockFloorShare(figure, std::max(buildSeconds, kSmallestTime));
  return a * a + b * b;
}

std::vector<double> SpeedUpLogs(const SetBuild& base, const SetBuild& build,
                                const std::string& figure) {
  // Both sides of a ratio by one reading: unrounded only when both are.
  return SpeedUpLogs(base, build, figure, Common(Unrounded(base), Unrounded(build)));
}

std::vector<double> SpeedUpLogs(const SetBuild& base, const SetBuild& build,
                                const std::string& figure, Reading reading) {
  return PairedLogRatios(FigureOf(base, figure, reading), base.rounds,
                         FigureOf(build, figure, reading), build.rounds);
}

PairedRatio SpeedUpOf(const SetBuild& base, const SetBuild& build, const std::string& figure) {
  const Reading reading = Common(Unrounded(base), Unrounded(build));
  const double over = Median(FigureOf(base, figure, reading)),
               under = Median(FigureOf(build, figure, reading));
  if (over <= 0 || under <= 0) return PairedRatio();  // a stage under 0.005 s: no ratio
  // The clock's floor is the printed figures'; the totals are read in ns.
  const double floor =
      reading == Reading::Unrounded ? 0 : RatioFloorVariance(figure, over, under);
  return RatioOfRounds(SpeedUpLogs(base, build, figure), floor);
}

PairedDifference DifferenceOfRounds(const std::vector<double>& flip,
                                    const std::vector<int>& flipRounds,
                                    const std::vector<double>& twin,
                                    const std::vector<int>& twinRounds, Reading reading) {
  const std::map<int, double> a = ByRound(flip, flipRounds), b = ByRound(twin, twinRounds);
  std::vector<double> d;
  for (const auto& [round, value] : a) {
    const auto other = b.find(round);
    if (other != b.end()) d.push_back(value - other->second);
  }
  PairedDifference r;
  r.rounds = int(d.size());
  if (d.empty()) return r;
  r.mean = r.low = r.high = Mean(d);
  if (r.rounds < 2) return r;
  // Two readings rounded to 0.01 s: the floor of each difference. The
  // totals are read in ns: their spread is the machine's own.
  const double floor = reading == Reading::Printed ? 2 * 0.01 * 0.01 / 12 : 0;
  const double variance = std::max(SampleVariance(d), floor);
  const double half = StudentQuantile(0.975, r.rounds - 1) * std::sqrt(variance / r.rounds);
  r.low = r.mean - half;
  r.high = r.mean + half;
  return r;
}
