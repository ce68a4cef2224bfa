// Everything the writers show of a set's builds, worked out once: each
// build's spreads, speed-ups, what presenting costs it and its twins, and
// what holds for the whole set. The runner and the report make it once and
// hand it to every writer, which only lays it out.
#pragma once

#include <vector>

#include "build_speed_ups.h"
#include "paired_ratios.h"
#include "result_set.h"
#include "run_spread.h"
#include "set_statistics.h"

struct BuildSummary {
  Spread spread[6];  // by kSpreadFigures: run, fps, fire, zoom, blit, rest (SpreadOf)
  SpeedUp speedUp[2];  // Fire and Zoom over the scalar twin (BuildSpeedUp)
  // What presenting costs in the run and in the Blit (PresentingCost).
  PairedDifference presentingCost[2];
  bool unrounded = false;  // every run has its unrounded totals (Unrounded)
  int scalarTwin = -1;     // ScalarTwin's index in the set, or -1
  int quietTwin = -1;      // QuietTwin's index in the set, or -1
};

struct SetSummary {
  SetStatistics statistics;  // by each build's own reading (StatisticsOf)
  std::vector<BuildSummary> builds;  // as the set's builds
  bool ranManySdl = false;     // RanManySdl
  bool blitIsSdlCopy = false;  // its display was SDL's dummy driver: the Blit copies, shows nothing
};

// The set's summary, from its statistics by each build's own reading.
SetSummary SummaryOf(const ResultSet& set);
SetSummary SummaryOf(const ResultSet& set, SetStatistics statistics);

// Whether the set's Blit is SDL's own copy (its display was SDL's dummy driver).
bool BlitIsSdlCopy(const ResultSet& set);
