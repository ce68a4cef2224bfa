// Runs to a precision (--precision P, --max-time D): rounds are added until
// the speed-up of every form that does not present, what presenting costs
// (at twice P), and with --baseline every compared row, have 95% intervals
// within +-P% of their figure, or the time is up. The presenting builds'
// speed-ups are shown with their intervals but not waited for: their X
// server shares the CPU's caches, and they spread by 3-4% a round where the
// others spread by 1-2%. Between rounds the runner asks what is still short
// of it, and says so.
#pragma once

#include <string>
#include <vector>

#include "result_set.h"

// The fewest rounds a plan runs: two give the first interval, three a
// spread that means something.
constexpr int kPlanFirstRounds = 3;
// The most rounds a plan runs, whatever the time.
constexpr int kPlanMostRounds = 1000;
// The fewest rounds after which a plan stops on its precision. A plan that
// stops as soon as its intervals are narrow enough stops when the rounds
// happen to agree: its intervals, at the stop, hold the truth less often
// than they say (measured on the plan's own stop, per-round spreads of 1 to
// 4 times the precision: 91-93% from round 3 on, 84-85% of plans stopping
// by round 5, against 95% at a fixed count). From round 7 on the loss is
// under a point where the rounds spread by no more than the precision (the
// only spreads at which the default plan stops before its time: 94.6-94.7%)
// and two or three points at twice to three times it (92-93%; from round 10
// on hardly less), and seven rounds of the thirteen x86-64 builds fit the
// default two minutes where ten do not (tests/runner/test_plan_stop.cpp).
constexpr int kPlanLeastRoundsToStop = 7;

// Whether a figure whose interval has half-width `halfWidth` after
// `rounds` rounds lets the plan stop, for `precision`.
bool PlanReached(double halfWidth, double precision, int rounds);

// Whether the time is up after `rounds` rounds and `elapsed` seconds: the
// next round, as long as the mean so far, would end past `maxTime`.
bool PlanTimeUp(double elapsed, int rounds, double maxTime);


// The figures short of +-`precision` after `rounds` rounds: the speed-ups
// over the scalar twin of the builds that do not present, what presenting
// costs (the Blit of a build that presents less its twin's, at
// kPresentingCostShare times the precision), then (with `baseline`, compared
// at `margin`) each row tested against it. A figure with no interval yet,
// or one within the precision before kPlanLeastRoundsToStop, counts as short.
std::vector<ShortFigure> ShortOfPrecision(const ResultSet& set,
                                          const ResultSet* baseline, double precision,
                                          double margin, int rounds);

// The interval [low, high] of a ratio as a half-width share: the distance
// from the middle (on the log scale) to either end.
double HalfWidth(double low, double high);

// Whether the plan still waits for any of the figures short of the precision
// (a slow build's figures it does not wait for).
bool WaitsFor(const std::vector<ShortFigure>& short_);

// "waiting for emberlux-sse2 fire speed-up (interval +-7.2%, wanted
// +-1%) and 3 more": what the progress line says it is waiting for, the
// widest interval short of its precision, a slow build's figures left out.
std::string WaitingFor(const std::vector<ShortFigure>& short_);

// Parses a duration: "90", "90s", "10m", "1h" (a number with an optional
// unit); false when it is none.
bool ParseDuration(const std::string& text, double& seconds);
