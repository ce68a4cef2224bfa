// Per build of one set, what its runs' pairing gives: a stage's speed-up over
// the scalar build that presents alike on the same SDL 1.2 (the per-round
// ratios of StatisticsOf), and what presenting costs over the twin that does
// not present (the same kernel and SDL), round by round.
#pragma once

#include <cstddef>
#include <string>

#include "paired_ratios.h"
#include "result_set.h"
#include "set_statistics.h"

// A stage's speed-up: the geometric mean of the ratios within each round,
// with its 95% interval from those ratios (paired_ratios.h).
struct SpeedUp {
  double median = 0, low = 0, high = 0;  // median: the geometric mean ratio; 0: none
  int rounds = 0;                        // rounds paired
  bool interval = false;                 // low and high are its interval (two rounds or more)
};

// Build `index`'s speed-up of `stage` ("fire", "zoom") from the set's
// figures: none when no scalar twin ran or the stage is under 0.005 s; the
// scalar build over itself 1 exactly.
SpeedUp BuildSpeedUp(const SetStatistics& statistics, size_t index, const std::string& stage);

// What presenting costs `flip` in `figure` ("run", "blit"): its seconds less
// its twin's, round by round, both by one reading. rounds 0: no twin, or
// `flip` does not present.
PairedDifference PresentingCost(const ResultSet& set, const SetBuild& flip,
                                const std::string& figure);
