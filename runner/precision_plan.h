// Runs to a precision (--precision P, --max-time D): rounds are added until
// every speed-up's 95% interval, and with --baseline every compared row's,
// lies within +-P% of its figure, or the time is up. Between rounds the
// runner asks what is still short of it, and says so.
#pragma once

#include <string>
#include <vector>

#include "run_figures.h"
#include "result_set.h"
#include "run_context.h"

// The fewest rounds a plan runs: two give the first interval, three a
// spread that means something.
constexpr int kPlanFirstRounds = 3;
// The most rounds a plan runs, whatever the time.
constexpr int kPlanMostRounds = 1000;


// The figures short of +-`precision` after `rounds` rounds: the speed-ups
// over the scalar twin, then (with `baseline`, compared at `margin`) each row
// tested against it. A figure with no interval yet counts as short.
std::vector<ShortFigure> ShortOfPrecision(const std::vector<BuildResult>& results,
                                          const ResultSet* baseline, double precision,
                                          double margin, int rounds);

// The interval [low, high] of a ratio as a half-width share: the distance
// from the middle (on the log scale) to either end.
double HalfWidth(double low, double high);

// Whether the plan still waits for any of the figures short of the precision
// (a slow build's figures it does not wait for).
bool WaitsFor(const std::vector<ShortFigure>& short_);

// "waiting for emberlux-sse2 fire speed-up (+-7.2%) and 3 more": what the
// progress line says it is waiting for, a slow build's figures left out.
std::string WaitingFor(const std::vector<ShortFigure>& short_);

// Parses a duration: "90", "90s", "10m", "1h" (a number with an optional
// unit); false when it is none.
bool ParseDuration(const std::string& text, double& seconds);
