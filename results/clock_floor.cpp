#include "clock_floor.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr double kRoundingVarianceMs2 = 100.0 / 12;  // uniform over 10 ms

// The clock's variance over a run, in ms squared, for a stage of `ms` a run.
double TickVarianceMs2(double ms) {
  const double perFrame = ms / kFramesPerRun;
  const double f = perFrame - std::floor(perFrame);
  return kFramesPerRun * f * (1 - f);
}

}  // namespace

double ClockFloorSeconds(const std::string& figure, double seconds) {
  const double ms = std::max(seconds, 0.0) * 1000;
  double variance = kRoundingVarianceMs2;
  if (figure == "fire" || figure == "zoom" || figure == "blit") variance += TickVarianceMs2(ms);
  // The rest is the run less the three stages as printed: four roundings.
  // The ticks the stages gained or missed land in it too, the other way;
  // left out, so that this stays a floor.
  if (figure == "rest") variance = 4 * kRoundingVarianceMs2;
  return std::sqrt(variance) / 1000;
}

double ClockFloorShare(const std::string& figure, double seconds) {
  return seconds > 0 ? ClockFloorSeconds(figure, seconds) / seconds : 0;
}

double RestFloorSeconds(double fire, double zoom, double blit) {
  double variance = 4 * kRoundingVarianceMs2;
  for (double stage : {fire, zoom, blit}) variance += TickVarianceMs2(std::max(stage, 0.0) * 1000);
  return std::sqrt(variance) / 1000;
}

bool MachineShareOver(double cv, int count, double floorShare, double mark) {
  if (count < 2) return false;
  const double df = count - 1;
  // The chi-square's upper point, by Wilson and Hilferty's cube: within a
  // few percent of the exact one from two degrees of freedom on.
  constexpr double kZ999 = 3.090232306167813;  // the normal's 99.9% point
  static_assert(kMarkErrorRate == 0.001, "kZ999 is the point of kMarkErrorRate");
  const double c = 2 / (9 * df);
  const double point = df * std::pow(1 - c + kZ999 * std::sqrt(c), 3);
  return df * cv * cv / (floorShare * floorShare + mark * mark) > point;
}

double MachineShare(double cv, double floorShare) {
  return std::sqrt(std::max(0.0, cv * cv - floorShare * floorShare));
}
