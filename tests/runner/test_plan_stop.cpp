// The precision plan on seeded sets of this machine's model (simulated_sets.h),
// run through the plan's own functions as the runner runs them: rounds are
// added until ShortOfPrecision waits for nothing or PlanTimeUp, then the sets
// are compared as --baseline and the report compare them. What the default
// plan's sets can tell, and whether the intervals printed at its stop hold
// what they say. The figures printed here are the ones docs/comparison.md
// quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "comparison_text.h"
#include "paired_ratios.h"
#include "precision_plan.h"
#include "known_builds.h"
#include "runner_options.h"
#include "set_statistics.h"
#include "called_rows.h"
#include "simulated_sets.h"
#include "standin_builds.h"
#include "verdicts.h"

namespace {

// The most rounds a simulated plan draws: the default plan's two minutes
// of the eight builds end long before.
constexpr int kMostDrawn = 40;

// The first `rounds` rounds of `set`, as the runner holds them after them.
ResultSet FirstRounds(const ResultSet& set, int rounds) {
  ResultSet s = set;
  for (SetBuild& b : s.builds) {
    std::vector<RunFigures> runs;
    std::vector<int> kept;
    for (size_t i = 0; i < b.runs.size(); ++i)
      if (b.rounds[i] <= rounds) runs.push_back(b.runs[i]), kept.push_back(b.rounds[i]);
    b.runs = runs;
    b.rounds = kept;
  }
  s.roundsDone = s.roundsPlanned = rounds;
  return s;
}

struct PlanEnd {
  ResultSet set;
  int rounds = 0;
  bool reached = false;
};

// The plan the runner runs by default (or to `precision` in `maxTime`) on
// the model's machine: a round at a time, its time the runs' wall time.
PlanEnd RunPlan(std::mt19937_64& random, const MachineModel& model,
                const std::vector<SimulatedBuild>& builds = EightBuilds(),
                double precision = kDefaultPrecision, double maxTime = kDefaultMaxTime) {
  const ResultSet all = SimulatedSet(random, kMostDrawn, model, builds);
  double elapsed = 0;
  for (int n = 1; n <= kMostDrawn; ++n) {
    for (const SetBuild& b : all.builds) elapsed += b.runs[size_t(n - 1)].wall;
    if (n < kPlanFirstRounds) continue;
    const ResultSet now = FirstRounds(all, n);
    const std::vector<ShortFigure> short_ =
        ShortOfPrecision(now, nullptr, precision, kDefaultMargin, n);
    if (!WaitsFor(short_)) return {now, n, true};
    if (PlanTimeUp(elapsed, n, maxTime)) return {now, n, false};
  }
  return {FirstRounds(all, kMostDrawn), kMostDrawn, false};
}

const ComparedRow* RowOf(const SetComparison& c, const std::string& build,
                         const std::string& figure) {
  for (const ComparedRow& r : c.rows)
    if (r.build == build && r.figure == figure) return &r;
  return nullptr;
}

// When a plan may stop: within the precision, and from round 7 on; and
// when its time is up: the next round, as long as the mean one so far,
// would end past it.
TEST(PlanStop, ReachedFromItsLeastRoundsAndTimeUpBeforeOverrunning) {
  struct Reach {
    double half;
    int rounds;
    bool reached;
  } const reaches[] = {{0.009, kPlanLeastRoundsToStop, true},
                       {0.009, kPlanLeastRoundsToStop - 1, false},
                       {0.010, 30, true},
                       {0.0101, 30, false},
                       {INFINITY, 30, false}};
  for (const Reach& r : reaches)
    EXPECT_EQ(PlanReached(r.half, 0.01, r.rounds), r.reached) << r.half << " " << r.rounds;
  struct Time {
    double elapsed;
    int rounds;
    bool up;
  } const times[] = {
      {100, 5, false},  // 20 s a round: the sixth ends at 120 s, not past it
      {102, 6, false},  // 17 s a round: the seventh ends at 119 s
      {105, 6, true},   // 17.5 s a round: the seventh would end at 122.5 s
      {119, 1, true},   // one round of 119 s: a second would end at 238 s
      {121, 7, true},   // past it already
  };
  for (const Time& t : times)
    EXPECT_EQ(PlanTimeUp(t.elapsed, t.rounds, 120), t.up) << t.elapsed << " " << t.rounds;
}

// The interval printed where the plan stops holds the truth about as often
// as it says, whatever the per-round spread against the precision: the
// plan stops on PlanReached, as the runner's does, on the log ratios of
// a speed-up whose rounds vary by 0.5 to 4 times the precision. A stop from
// round 3 on (the plan of before) held it in 90-93% of plans, 84-85% of
// those that stopped by round 5; from round kPlanLeastRoundsToStop on, in
// 92-95% (94.6-94.7% at the spreads where the default plan stops before
// its time), against 95% at a fixed count. (A stop that waits for rounds
// that agree keeps some of the loss; only a rule that does not look at the
// spread, or an interval from the rounds before the stop, would keep none.)
TEST(PlanStop, TheIntervalAtTheStopHoldsItsLevel) {
  const double precision = 0.01;
  std::mt19937_64 random(20270104);
  std::normal_distribution<double> normal(0, 1);
  for (double spread : {0.5, 1.0, 1.5, 2.0, 3.0, 4.0}) {
    const int plans = 2000;
    int covered = 0, coveredFixed = 0, stops = 0;
    for (int k = 0; k < plans; ++k) {
      std::vector<double> logs;
      PairedRatio r;
      int stopped = 0;
      for (int n = 1; n <= 80; ++n) {
        logs.push_back(precision * spread * normal(random));
        if (n < kPlanFirstRounds) continue;
        r = RatioOfRounds(logs, 0);
        if (PlanReached(HalfWidth(r.low, r.high), precision, n)) {
          stopped = n;
          break;
        }
      }
      covered += r.low <= 1 && 1 <= r.high;
      stops += stopped;
      // The same spread at a fixed count: the rounds drawn anew.
      logs.clear();
      for (int n = 0; n < 12; ++n) logs.push_back(precision * spread * normal(random));
      const PairedRatio fixed = RatioOfRounds(logs, 0);
      coveredFixed += fixed.low <= 1 && 1 <= fixed.high;
    }
    printf("spread %.1f times the precision: the stop's 95%% interval holds the truth in %.1f%% "
           "of plans (mean stop at round %.0f); 12 rounds fixed: %.1f%%\n",
           spread, 100.0 * covered / plans, double(stops) / plans, 100.0 * coveredFixed / plans);
    EXPECT_GE(covered, plans * 92 / 100) << spread;
    EXPECT_GE(coveredFixed, plans * 94 / 100) << spread;
  }
}

// The default plan on this machine: two minutes of the eight builds, about
// six rounds. One machine against itself: a false call in at most 5% of
// pairs, through CompareSets as --baseline makes it.
TEST(DefaultPlan, OneMachineAgainstItselfCallsNothingInAtLeast95Percent) {
  std::mt19937_64 random(41);
  const int pairs = 200;
  int falseCalls = 0, rounds = 0;
  for (int k = 0; k < pairs; ++k) {
    const PlanEnd a = RunPlan(random, MachineModel()), b = RunPlan(random, MachineModel());
    rounds += a.rounds + b.rounds;
    falseCalls += AnyCalled(CompareSets(a.set, b.set, kDefaultMargin));
  }
  printf("default plan (%.1f rounds a set on average), A/A: a false call in %d of %d pairs\n",
         rounds / 2.0 / pairs, falseCalls, pairs);
  EXPECT_LE(falseCalls, pairs * 5 / 100);
}

// An unchanged build at the default plan: "the same within +-M%" for the
// rows whose per-round spread lets them, with M the default margin; and the
// same for the speed-ups of two machines compared (CompareSpeedUps).
TEST(DefaultPlan, AnUnchangedBuildIsTheSameWithinTheDefaultMargin) {
  std::mt19937_64 random(43);
  const int pairs = 200;
  // The speed-ups of the forms whose stages are long enough: MMX's and SSE2's
  // Fire (279 and 108 ms) spread by about 1.2% a round.
  const std::vector<std::pair<std::string, std::string>> rows = {
      {"emberlux-mmx", "fire speed-up"}, {"emberlux-sse2", "fire speed-up"},
      {"emberlux-mmx", "zoom speed-up"}};
  std::vector<int> same(rows.size(), 0), sameAcross(rows.size(), 0);
  for (int k = 0; k < pairs; ++k) {
    const PlanEnd a = RunPlan(random, MachineModel()), b = RunPlan(random, MachineModel());
    const SetComparison c = CompareSets(a.set, b.set, kDefaultMargin);
    const SetComparison across = CompareSpeedUps(a.set, b.set, kDefaultMargin);
    for (size_t i = 0; i < rows.size(); ++i) {
      const ComparedRow* r = RowOf(c, rows[i].first, rows[i].second);
      const ComparedRow* x = RowOf(across, rows[i].first, rows[i].second);
      ASSERT_TRUE(r && x) << rows[i].first;
      same[i] += r->same;
      sameAcross[i] += x->same;
      if (r->same) {
        EXPECT_EQ(Verdict(*r, kDefaultMargin),
                  "the same within +-" + std::to_string(int(kDefaultMargin * 100 + 0.5)) + "%");
      }
    }
  }
  for (size_t i = 0; i < rows.size(); ++i) {
    printf("default plan, unchanged: %s %s the same within +-%.0f%% in %d of %d pairs; across "
           "machines in %d\n",
           rows[i].first.c_str(), rows[i].second.c_str(), kDefaultMargin * 100, same[i], pairs,
           sameAcross[i]);
    EXPECT_GE(same[i], pairs * 80 / 100) << rows[i].first << " " << rows[i].second;
    EXPECT_GE(sameAcross[i], pairs * 80 / 100) << rows[i].first << " " << rows[i].second;
  }
}

}  // namespace
