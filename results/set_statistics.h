// Two result sets compared row by row (a build on one SDL 1.2, and one of its
// figures or speed-ups): the ratio with its interval and a verdict per row
// (verdicts.h), Holm's method over the family of rows, so that two sets of
// the same machine do not show a "difference" by chance alone. The runner's
// --baseline and the report both use it.
#pragma once

#include <string>
#include <vector>

#include "paired_ratios.h"
#include "run_seconds.h"
#include "result_set.h"

// The family-wise error rate: the chance that any row of the family is
// called when no build differs.
constexpr double kFamilyErrorRate = 0.05;
// The fewest runs (for a speed-up, rounds) on each side for a row to be
// tested: Welch's t needs a spread on each side, and with two runs a side
// it rests on one degree of freedom.
constexpr int kMinRunsPerSide = 3;


// The figures a row compares, in their order.
extern const char* const kComparedFigures[4];  // "run", "fire", "zoom", "blit"

// Compares `after` with `before`: one row per build of `after` found in
// `before` (the same name and loaded SDL 1.2; failing that, the same name when
// each set has only one such build) and per figure, then its Fire and Zoom
// speed-ups when both sets have its scalar twin. Rows where both sides are
// all zero (a build that does not present has no Blit) and rows with too few
// runs are shown but are not part of the family.
SetComparison CompareSets(const ResultSet& before, const ResultSet& after,
                          double margin = 0.05);


// What a comparison takes from each build of a set, worked out once: a
// report compares each set with the one before it and the one after.
struct BuildStatistics {
  int runs = 0;
  // By kComparedFigures: the runs' median, whether any is above 0, their
  // logs (at least kSmallestTime), and what the clock alone gives a log time
  // of that median.
  std::vector<double> logs[4];
  double median[4] = {0, 0, 0, 0}, logFloor[4] = {0, 0, 0, 0};
  bool anyAbove[4] = {false, false, false, false};
  // Each run's log less its round's level (RoundLevels): the build's share of
  // its round, which a machine's speed, drifting or wandering, leaves alone.
  std::vector<double> relativeLogs[4];
  bool unrounded = false;  // its figures are the unrounded totals: no clock floor
  int twin = -1;  // the build's scalar twin in its set (ScalarTwin), or -1
  // Its Fire and Zoom speed-ups over the twin, when the twin and it both
  // have the stage: the per-round logs, their floor and the ratio.
  bool speedUp[2] = {false, false};
  std::vector<double> speedUpLogs[2];
  double speedUpFloor[2] = {0, 0};
  PairedRatio speedUpRatio[2];  // SpeedUpOf the twin and the build (none when !speedUp)
};
struct SetStatistics {
  const ResultSet* set = nullptr;
  std::vector<BuildStatistics> builds;  // as set->builds
  // Printed: every figure as the printout gave it, with the clock's floor;
  // Unrounded: each build by its own reading (unrounded where it has totals).
  Reading reading = Reading::Unrounded;
  // The machine's level of each round (the mean over the builds that ran in
  // it of a run's log time less its build's mean) varies by this from round
  // to round; its rounds.
  double levelVariance = 0;
  int levelRounds = 0;
};
SetStatistics StatisticsOf(const ResultSet& set, Reading reading);
// By each build's own reading.
SetStatistics StatisticsOf(const ResultSet& set);
// CompareSets and CompareSpeedUps of the two sets the figures are of.
SetComparison CompareSets(const SetStatistics& before, const SetStatistics& after, double margin);
SetComparison CompareSpeedUps(const SetStatistics& first, const SetStatistics& other, double margin);

// The speed-ups alone of `other`, a set of another machine, against those of
// `first`: one row per form's Fire and Zoom speed-up over its scalar twin
// where both sets have it, each side from its own per-round ratios (a drift
// of either machine cancels within its rounds), Holm's method over those
// rows at kFamilyErrorRate. Times are not compared: on another processor
// they say little. `unmatched` names the builds of `other` with a speed-up
// that `first` has none of.
SetComparison CompareSpeedUps(const ResultSet& first, const ResultSet& other,
                              double margin = 0.05);

// The build of `before` that `b` of `after` is compared with: the same name
// and loaded SDL 1.2; failing that, the same name when each set has only one
// such build. Null when none.
const SetBuild* MatchingBuild(const SetBuild& b, const ResultSet& after, const ResultSet& before);

// Whether the two sets have a build in common.
bool ShareBuilds(const ResultSet& a, const ResultSet& b);

