/*
 * Reduces one figure of a build's runs to a median, a range, a coefficient of variation and the
 * share of it the clock accounts for. SpreadOf picks one reading for the whole build, gathers a
 * value per run, and passes them to SpreadOfValues. Frame rate and rest are worked out here per
 * run and get their floor afterwards, from the timed figures they depend on.
 */
#include "run_spread.h"

#include <algorithm>
#include <cmath>

#include "clock_floor.h"
#include "run_fields.h"
#include "run_seconds.h"

const char* const kSpreadFigures[6] = {"run", "fps", "fire", "zoom", "blit", "rest"};

double Spread::Machine() const { return MachineShare(cv, floorShare); }

bool Spread::Noisy() const {
  return count >= 3 && median > 0 && MachineShareOver(cv, count, floorShare, kNoisyCv);
}

// No values give a Spread of zeros with count 0, so Noisy and ClockBound both answer false for it.
Spread SpreadOfValues(std::vector<double> values, const std::string& figure) {
  Spread s;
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
  // One run has no spread and a zero mean cannot be divided by; cv then stays 0.
  if (n >= 2 && mean > 0) {
    double squares = 0;
    for (double v : values) squares += (v - mean) * (v - mean);
    // Runs of 9, 10 and 11 s: squares sum to 2, over n - 1 = 2 gives 1, and its root over the mean
    // of 10 is a cv of 0.1.
    s.cv = std::sqrt(squares / double(n - 1)) / mean;
  }
  if (!figure.empty()) s.floorShare = ClockFloorShare(figure, s.median);
  return s;
}

namespace {

// A timed figure ("run", "fire", "zoom", "blit"); the clock's floor only for
// printed figures (the unrounded totals are read in nanoseconds).
Spread Over(const SetBuild& b, const std::string& figure, Reading reading) {
  Spread s = SpreadOfValues(FigureOf(b, figure, reading), figure);
  if (reading == Reading::Unrounded) s.floorShare = 0;
  return s;
}

}  // namespace

Spread SpreadOf(const SetBuild& b, const std::string& figure) {
  const Reading reading = Unrounded(b) ? Reading::Unrounded : Reading::Printed;
  if (figure == "fps") {
    std::vector<double> rates;
    for (const RunFigures& r : b.runs)
      rates.push_back(reading == Reading::Unrounded ? (r.runNs > 0 ? r.frames / (r.runNs / 1e9) : 0)
                                                    : double(int(r.framesPerSecond)));
    Spread s = SpreadOfValues(rates, "");
    // A rate is a fixed frame count over the run's time, so it takes the run's floor as a share;
    // unrounded, that is 0.
    s.floorShare = Over(b, "run", reading).floorShare;  // 10000 frames over the run's time
    return s;
  }
  if (figure == "rest") {
    std::vector<double> rest;
    for (const RunFigures& r : b.runs)
      rest.push_back(reading == Reading::Unrounded
                         ? std::max(0.0, (r.runNs - r.fireNs - r.zoomNs - r.blitNs) / 1e9)
                         : RestSeconds(r.execution, r.stageSeconds));
    Spread s = SpreadOfValues(rest, "");
    // The floor comes in seconds from the three stages' medians and is divided by the rest's
    // median to be a share like cv; a zero median leaves it 0.
    if (reading == Reading::Printed && s.median > 0)
      s.floorShare = RestFloorSeconds(Over(b, "fire", reading).median,
                                      Over(b, "zoom", reading).median,
                                      Over(b, "blit", reading).median) /
                     s.median;
    return s;
  }
  return Over(b, figure, reading);
}
