// Everything the writers show of a set's builds, worked out once: each
// build's spreads, speed-ups, what presenting costs it, its twins and the
// machine's part in its runs, and what holds for the whole set. The runner
// and the report make it once and hand it to every writer, which only lays
// it out.
#pragma once

#include <vector>

#include "build_speed_ups.h"
#include "machine_part.h"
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
  MachinePart machine;     // what the machine did during its runs (MachinePartOf)
};

struct SetSummary {
  SetStatistics statistics;  // by each build's own reading (StatisticsOf)
  std::vector<BuildSummary> builds;  // as the set's builds
  bool ranManySdl = false;     // RanManySdl
  bool blitIsSdlCopy = false;  // its display was SDL's dummy driver: the Blit copies, shows nothing
  // Of the builds' spreads: a figure is noisy (Spread::Noisy), or one varies
  // by over the mark from the clock's floor alone (Spread::ClockBound).
  bool anyNoisy = false, anyClockBound = false;
  // The builds' machine parts added up: the runs measured, those disturbed
  // and those made again, and whether any run's CPU time is known.
  int measuredRuns = 0, disturbedRuns = 0, runsAgain = 0;
  bool cpuKnown = false;
  // The machine disturbed a run, or one was made again.
  bool MachineTookPart() const { return disturbedRuns > 0 || runsAgain > 0; }
};

// The set's summary, from its statistics by each build's own reading.
SetSummary SummaryOf(const ResultSet& set);
SetSummary SummaryOf(const ResultSet& set, SetStatistics statistics);

// Whether the set's Blit is SDL's own copy (its display was SDL's dummy driver).
bool BlitIsSdlCopy(const ResultSet& set);
