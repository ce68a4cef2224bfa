/*
 * Turns the reports collected for each build into medians, spreads, speed-ups and presenting
 * costs, and judges whether the machine disturbed a run. Summarise over the results works on the
 * whole list: it first condenses each build's runs, then compares each build with its scalar base,
 * and last calls PresentingCosts for the comparison with the non-presenting twin. One choice runs
 * through all of it: unrounded totals are used only where every run involved has them, otherwise
 * the printed seconds with their clock floor. Comparisons pair runs by round, so a build's runs
 * and rounds must stay index for index in step.
 */
#include "run_figures.h"

#include "run_coverage.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "clock_floor.h"
#include "paired_ratios.h"
#include "run_fields.h"
#include "set_statistics.h"

// A name shorter than the prefix, even an empty one, comes back unchanged, since compare stops at
// the name's end.
std::string ShortName(const std::string& name) {
  const std::string prefix = kBuildPrefix;
  return name.compare(0, prefix.size(), prefix) == 0 ? name.substr(prefix.size()) : name;
}

std::string FullName(const std::string& name) {
  const std::string prefix = kBuildPrefix;
  return name.compare(0, prefix.size(), prefix) == 0 ? name : prefix + name;
}

// The list is built once, on the first call, so the returned reference stays good for the rest of
// the program.
const std::vector<BuildInfo>& KnownBuilds() {
  // The deliverables as the build configuration lists them, in its order.
  static const std::vector<BuildInfo> builds = {
#include "builds.inc"
  };
  return builds;
}

std::string BuildResult::Label() const {
  return sdl.empty() ? std::string(info.name) : std::string(info.name) + " (" + sdl + ")";
}

double Spread::Machine() const { return MachineShare(cv, floorShare); }

// Under three runs the answer is no, whatever the spread.
bool Spread::Noisy() const {
  return count >= 3 && median > 0 && MachineShareOver(cv, count, floorShare, kNoisyCv);
}

Spread Summarise(std::vector<double> values, const std::string& figure) {
  Spread s;
  // No values leave everything 0, and the count of 0 keeps Noisy and ClockBound false.
  if (values.empty()) return s;
  const size_t n = values.size();
  s.median = Median(values);  // the statistics' own, as the report's
  const auto [low, high] = std::minmax_element(values.begin(), values.end());
  s.min = *low;
  s.max = *high;
  s.count = int(n);
  double sum = 0;
  for (double v : values) sum += v;
  const double mean = sum / double(n);
  // One value has no spread, and a mean of 0 would divide by zero; cv then stays 0. For 1, 2 and 3
  // the mean is 2, the squares add up to 2, and cv is sqrt(2 / 2) / 2 = 0.5.
  if (n >= 2 && mean > 0) {
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    s.cv = std::sqrt(squares / double(n - 1)) / mean;
  }
  if (!figure.empty()) s.floorShare = ClockFloorShare(figure, s.median);
  return s;
}

// A single run without totals puts the whole build on printed figures, so that one median never
// mixes the two precisions.
bool Unrounded(const BuildResult& b) {
  if (b.runs.empty()) return false;
  for (const ParsedReport& r : b.runs)
    if (!HasTotals(r.figures)) return false;
  return true;
}

namespace {

// One figure ("run", "fire", "zoom", "blit") of each run, by `reading`.
std::vector<double> Values(const std::vector<ParsedReport>& runs, const char* figure,
                           Reading reading) {
  // Kept in the order of the runs, because the callers hand these values on beside the build's
  // rounds.
  std::vector<double> values;
  values.reserve(runs.size());
  for (const ParsedReport& r : runs) values.push_back(SecondsOf(r.figures, figure, reading));
  return values;
}

// A figure over the runs; the clock's floor only for printed figures (the
// unrounded totals are read in nanoseconds).
Spread Over(const std::vector<ParsedReport>& runs, const char* figure, Reading reading) {
  Spread s = Summarise(Values(runs, figure, reading), figure);
  if (reading == Reading::Unrounded) s.floorShare = 0;
  return s;
}

// The speed-up of one figure from the per-round ratios of the two builds'
// runs (paired_ratios.h): the geometric mean ratio, with its 95% interval
// from two rounds on. Unrounded when both builds' runs are.
SpeedUp Ratio(const BuildResult& base, const BuildResult& build, const char* figure) {
  const Reading reading = Common(Unrounded(base), Unrounded(build));
  const std::vector<double> over = Values(base.runs, figure, reading),
                            under = Values(build.runs, figure, reading);
  SpeedUp s;
  if (Summarise(under).median <= 0) return s;  // a stage under 0.005 s: no ratio to speak of
  const double floor = reading == Reading::Unrounded
                           ? 0
                           : RatioFloorVariance(figure, Summarise(over).median,
                                                Summarise(under).median);
  // The rounds go along because positions alone do not match after a failure: with runs from
  // rounds 1, 2, 3 against 1 and 3, the second values belong to different rounds.
  const PairedRatio r =
      RatioOfRounds(PairedLogRatios(over, base.rounds, under, build.rounds), floor);
  s.median = r.estimate;
  s.low = r.low;
  s.high = r.high;
  s.rounds = r.rounds;
  s.interval = r.low > 0;
  return s;
}

}  // namespace

void Summarise(std::vector<BuildResult>& results) {
  for (BuildResult& b : results) {
    const Reading reading = Unrounded(b) ? Reading::Unrounded : Reading::Printed;
    b.execution = Over(b.runs, "run", reading);
    std::vector<double> rates, rest;
    for (const ParsedReport& r : b.runs) {
      if (reading == Reading::Unrounded) {
        const RunFigures& f = r.figures;
        // 10000 frames in 4e9 ns give 2500 a second; a run time of 0 gives a rate of 0 instead of
        // a division by zero.
        rates.push_back(f.runNs > 0 ? f.frames / (f.runNs / 1e9) : 0);
        rest.push_back(std::max(0.0, (f.runNs - f.fireNs - f.zoomNs - f.blitNs) / 1e9));
      } else {
        rates.push_back(double(r.framesPerSecond));
        rest.push_back(UncoveredSeconds(r));
      }
    }
    b.frameRate = Summarise(rates, "");
    // A rate is a count over the run's time, so its relative error is about that of the time;
    // execution must be summarised before this.
    b.frameRate.floorShare = b.execution.floorShare;  // 10000 frames over the run's time
    b.fire = Over(b.runs, "fire", reading);
    b.zoom = Over(b.runs, "zoom", reading);
    b.blit = Over(b.runs, "blit", reading);
    b.uncovered = Summarise(rest, "");
    // The floor comes in seconds and is divided by the median to make a share, hence the test for
    // 0. It needs the three stage medians, so it comes after them.
    if (reading == Reading::Printed && b.uncovered.median > 0)
      b.uncovered.floorShare =
          RestFloorSeconds(b.fire.median, b.zoom.median, b.blit.median) / b.uncovered.median;
  }
  for (BuildResult& b : results) {
    // Cleared first, so that a build without runs or without a matching scalar build keeps no
    // ratio from an earlier call.
    b.fireSpeedUp = b.zoomSpeedUp = SpeedUp{};
    if (b.runs.empty()) continue;
    for (const BuildResult& base : results) {
      if (strcmp(base.info.kernel, "scalar") != 0 || base.info.presents != b.info.presents ||
          base.sdl != b.sdl || base.runs.empty())
        continue;
      if (&base == &b) {  // the base over itself, run by run: 1 exactly
        // Here rounds stays 0 and interval false: the 1 is by definition, not measured.
        b.fireSpeedUp = b.zoomSpeedUp = SpeedUp{1, 1, 1};
        continue;
      }
      b.fireSpeedUp = Ratio(base, b, "fire");
      b.zoomSpeedUp = Ratio(base, b, "zoom");
    }
  }
  PresentingCosts(results);
}

namespace {

// What presenting costs `flip` over `twin`, round by round, for one figure.
PairedDifference Cost(const BuildResult& flip, const BuildResult& twin, const char* figure) {
  const Reading reading = Common(Unrounded(flip), Unrounded(twin));
  return DifferenceOfRounds(Values(flip.runs, figure, reading), flip.rounds,
                            Values(twin.runs, figure, reading), twin.rounds, reading);
}

}  // namespace

// Reads only the runs and their rounds, not the summaries, so it can also be called alone. Costs
// are reset first; without a twin they stay at their defaults.
void PresentingCosts(std::vector<BuildResult>& results) {
  for (BuildResult& b : results) {
    b.runCost = b.blitCost = PairedDifference();
    if (!b.info.presents || b.runs.empty()) continue;
    for (const BuildResult& twin : results)
      if (!twin.info.presents && strcmp(twin.info.kernel, b.info.kernel) == 0 &&
          twin.sdl == b.sdl && !twin.runs.empty()) {
        b.runCost = Cost(b, twin, "run");
        b.blitCost = Cost(b, twin, "blit");
      }
  }
}

bool AnyNoisy(const std::vector<BuildResult>& results) {
  for (const BuildResult& b : results)
    for (const Spread* s : {&b.execution, &b.frameRate, &b.fire, &b.zoom, &b.blit, &b.uncovered})
      if (s->Noisy()) return true;
  return false;
}

// One figure is never both noisy and clock-bound, but this and AnyNoisy can both be true through
// different figures.
bool AnyClockBound(const std::vector<BuildResult>& results) {
  for (const BuildResult& b : results)
    for (const Spread* s : {&b.execution, &b.frameRate, &b.fire, &b.zoom, &b.blit, &b.uncovered})
      if (s->ClockBound()) return true;
  return false;
}

double StealShare(const RunMeasures& m) {
  if (m.stealSeconds < 0 || m.wallSeconds <= 0) return -1;
  return m.stealSeconds / m.wallSeconds;
}

// For a presenting build an unknown server time makes the whole share unknown, as its waiting
// could not be told from lost time. With 4 s of wall time, 3 s of its own CPU and 0.5 s of the
// server's, the share is 0.125. Two processes can use more CPU time than wall time passes, so it
// is held at 0.
double OffCpuShare(const RunMeasures& m) {
  if (m.cpuSeconds < 0 || m.wallSeconds <= 0) return -1;
  double busy = m.cpuSeconds;
  if (m.presents) {
    if (m.serverCpuSeconds < 0) return -1;
    busy += m.serverCpuSeconds;
  }
  return std::max(0.0, (m.wallSeconds - busy) / m.wallSeconds);
}

std::string Disturbance(const RunMeasures& m) {
  // An unknown share is -1, which lies below both marks, so missing measures never make a run
  // disturbed.
  const double steal = StealShare(m), off = OffCpuShare(m);
  // First what the report leaves out: the more precise reason of the two.
  const std::string uncovered = UncoveredLife(m.wallSeconds, m.reportedSeconds);
  if (!uncovered.empty()) return uncovered;
  // Steal is named first when both shares are over their marks. The percentage is rounded to the
  // nearest whole, so a share of 0.031 is over the mark yet reads as 3%.
  if (steal > kStealShareMark)
    return "steal " + std::to_string(int(steal * 100 + 0.5)) + "% of its time";
  if (off > kOffCpuShareMark)
    return "off the CPU " + std::to_string(int(off * 100 + 0.5)) + "% of its time";
  return "";
}

// Works from the printed seconds; for unrounded runs Summarise does its own subtraction in
// nanoseconds.
double UncoveredSeconds(const ParsedReport& r) {
  return RestSeconds(r.executionSeconds, r.stageSeconds);
}
