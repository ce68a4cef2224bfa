// A figure of one build over its runs: its median, its range, and how far
// the runs agree, as the coefficient of variation (standard deviation over
// mean). Unlike the range, which only grows as runs are added, the
// coefficient settles on the noise as the runs go up, so "more runs" never
// makes a mark more likely for the same noise.
//
// Part of that noise is the instrument's: a stage read in whole milliseconds
// over 10000 frames spreads by about sqrt(T) ms from the clock alone, and
// the printout rounds to 0.01 s (clock_floor.h). What is left over is the
// machine's share, and only that is marked: with three runs or more a
// figure is noisy when its runs vary by more than the floor and a machine
// share of kNoisyCv could make them by chance (MachineShareOver). A figure
// that varies by more than kNoisyCv from the clock alone is unmarked; more
// runs make its median surer.
//
// Why 3%: the median of n runs with a coefficient c is uncertain by about
// 1.25 c / sqrt(n), so at 3% the median of 5 runs holds to under 2%, well
// inside the 10% and more that separate the kernels the table compares.
// A seeded simulation in the tests shows what it marks: runs with 2% noise
// never; 5% noise now and then at 9 runs; 10% noise mostly at 5 runs and
// nearly always at 9.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

constexpr double kNoisyCv = 0.03;
struct Spread {
  double median = 0, min = 0, max = 0;
  double cv = 0;          // sample standard deviation over the mean; 0 under two runs
  double floorShare = 0;  // what the clock and the rounding alone give, as a share
  int count = 0;
  double Relative() const { return median > 0 ? (max - min) / median : 0; }
  double Machine() const;  // the machine's share of cv, the floor taken out
  bool Noisy() const;
  // Varies by over kNoisyCv, but no more than the clock's floor explains
  // (only printed figures have one: the unrounded totals are read in ns).
  bool ClockBound() const {
    return count >= 3 && median > 0 && floorShare > 0 && cv > kNoisyCv && !Noisy();
  }
};

// Values summarised; `figure` ("run", "fire", "zoom", "blit"; "" for none)
// names their clock's floor.
Spread SpreadOfValues(std::vector<double> values, const std::string& figure = "");

// The figures a build's spread is taken of: the run, the frame rate, the
// three stages, and the rest of the run that no stage covers.
extern const char* const kSpreadFigures[6];  // "run", "fps", "fire", "zoom", "blit", "rest"

// One figure of `build` over its runs, by its unrounded totals where every
// run has them (no clock's floor then), otherwise as printed.
Spread SpreadOf(const SetBuild& build, const std::string& figure);
