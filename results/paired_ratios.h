// Speed-ups and presenting costs from the runs' pairing. Each round runs
// every build once, so two builds' runs of one round share the machine's
// speed of that moment: the ratio taken within a round cancels a drift that
// the ratio of two medians keeps whole. The figure is the geometric mean of
// the per-round ratios, with a 95% Student t interval on their logarithms
// (docs/comparison.md says why that one).
#pragma once

#include <string>
#include <vector>

#include "result_set.h"
#include "run_seconds.h"


// Per round, the log of base / build for one figure: the runs of the two
// builds are paired by their round numbers (a round where either failed is
// left out). Times are taken as at least kSmallestTime.
std::vector<double> PairedLogRatios(const std::vector<double>& base,
                                    const std::vector<int>& baseRounds,
                                    const std::vector<double>& build,
                                    const std::vector<int>& buildRounds);

struct PairedRatio {
  double estimate = 0;        // the geometric mean ratio; 0: none
  double low = 0, high = 0;   // its interval; 0 when under two rounds
  int rounds = 0;             // rounds paired
  double logSd = 0;           // standard deviation of the log ratios used (with the floor)
};

// The ratio and its interval at `level` from the per-round log ratios. The
// variance used is at least `floorVariance` (on the log scale), what the
// clock alone gives each round's ratio, so that a few rounds that happen to
// agree do not make an interval narrower than the instrument allows.
PairedRatio RatioOfRounds(const std::vector<double>& logRatios, double floorVariance,
                          double level = 0.95);

// The variance on the log scale that the clock and rounding give the ratio
// of two figures of `baseSeconds` and `buildSeconds`.
double RatioFloorVariance(const std::string& figure, double baseSeconds, double buildSeconds);

// A speed-up of `figure` of `build` over `base` within one set: base / build.
PairedRatio SpeedUpOf(const SetBuild& base, const SetBuild& build, const std::string& figure);

// The per-round log speed-ups of `figure` (base / build).
std::vector<double> SpeedUpLogs(const SetBuild& base, const SetBuild& build,
                                const std::string& figure);
// The same by `reading` (unrounded needs both builds' totals).
std::vector<double> SpeedUpLogs(const SetBuild& base, const SetBuild& build,
                                const std::string& figure, Reading reading);

// A difference in seconds (flip minus its twin) per round, with its 95%
// interval: what presenting costs.
struct PairedDifference {
  double mean = 0, low = 0, high = 0;
  int rounds = 0;
};
// Printed figures are rounded to 0.01 s: each difference is taken as varying
// by at least that rounding's; unrounded totals (`reading`) have no floor.
PairedDifference DifferenceOfRounds(const std::vector<double>& flip,
                                    const std::vector<int>& flipRounds,
                                    const std::vector<double>& twin,
                                    const std::vector<int>& twinRounds, Reading reading);
