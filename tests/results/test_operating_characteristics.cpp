// How often the comparison calls a change, on seeded sets of the machine
// model (simulated_sets.h) run through the code the runner and the report
// use: false calls of one machine against itself, power against a change of
// known size, and the coverage and width of the paired speed-ups. The
// figures printed here are the ones docs/comparison.md quotes.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "comparison_text.h"
#include "paired_ratios.h"
#include "run_seconds.h"
#include "set_statistics.h"
#include "called_rows.h"
#include "simulated_sets.h"

namespace {

// A set of the busier machine of earlier figures, printed figures alone,
// as the files of that time hold them: the clock's floor is theirs.
ResultSet EarlierSet(std::mt19937_64& random, int rounds,
                     std::vector<SimulatedBuild> builds = EarlierBuilds()) {
  return Printed(SimulatedSet(random, rounds, BusyMachine(), builds));
}

bool Called(const SetComparison& c, const std::string& build, const std::string& figure) {
  for (const ComparedRow& r : c.rows)
    if (r.build == build && r.figure == figure) return r.called;
  return false;
}

// Pairs of sets of one machine, noise alone between them: how often is
// anything called? At most the family-wise rate, 5%, whatever the rounds.
TEST(OperatingCharacteristics, OneMachineAgainstItselfCallsNothingInAtLeast95Percent) {
  for (int rounds : {5, 10, 30}) {
    std::mt19937_64 random(20261226 + rounds);
    const int pairs = 400;
    int falseCalls = 0;
    for (int k = 0; k < pairs; ++k) {
      const ResultSet a = EarlierSet(random, rounds);
      const ResultSet b = EarlierSet(random, rounds);
      falseCalls += AnyCalled(CompareSets(a, b));
    }
    printf("A/A, %d rounds a side: a false call in %d of %d pairs (%.1f%%)\n", rounds, falseCalls,
           pairs, 100.0 * falseCalls / pairs);
    EXPECT_LE(falseCalls, pairs * 5 / 100) << rounds << " rounds";
  }
}

// Every time doubled, five runs a side, on the unrounded totals of this
// machine: every row of times is called slower in every pair, though the
// machine's level is taken as sure as one round's.
TEST(OperatingCharacteristics, EveryTimeDoubledIsCalledSlowerOnEveryRow) {
  std::mt19937_64 random(7);
  const int pairs = 400;
  int allCalled = 0;
  for (int k = 0; k < pairs; ++k) {
    const ResultSet a = SimulatedSet(random, 5, MachineModel());
    const SetComparison c = CompareSets(a, Scaled(a, 2));
    bool all = true;
    for (const ComparedRow& r : c.rows) {
      if (r.speedUp || r.bothZero) continue;
      const std::string verdict = Verdict(r);
      const bool slower = r.called && verdict.rfind("slower by ", 0) == 0;
      all &= slower;
    }
    allCalled += all;
  }
  printf("doubled, 5 runs a side: every row called slower in %d of %d pairs\n", allCalled, pairs);
  EXPECT_EQ(allCalled, pairs);
}

// SSE2's Fire (190 ms a run) 10% slower in the second set: the row of its
// Fire time or of its Fire speed-up is called in at least 90% of pairs, and
// no row that did not change in at least 95%. (SSE2's run holds its Fire,
// and its Fire speed-up with it: both truly changed.)
TEST(OperatingCharacteristics, OneBuildsFireTenPercentSlowerIsCalledThereAlone) {
  const int rounds = 50, pairs = 200;
  std::mt19937_64 random(99);
  std::vector<SimulatedBuild> slower = EarlierBuilds();
  slower[2].fireMs *= 1.10;
  int found = 0, elsewhere = 0;
  for (int k = 0; k < pairs; ++k) {
    const ResultSet a = EarlierSet(random, rounds);
    const ResultSet b = EarlierSet(random, rounds, slower);
    const SetComparison c = CompareSets(a, b);
    found += Called(c, "emberlux-sse2", "fire") || Called(c, "emberlux-sse2", "fire speed-up");
    elsewhere += AnyCalled(c, {"emberlux-sse2 fire", "emberlux-sse2 fire speed-up",
                               "emberlux-sse2 run"});
  }
  printf("SSE2's Fire 10%% slower, %d rounds a side: called in %d of %d pairs; another row in %d\n",
         rounds, found, pairs, elsewhere);
  EXPECT_GE(found, pairs * 90 / 100);
  EXPECT_LE(elsewhere, pairs * 5 / 100);
}

// The same change at the default plan's seven rounds (two minutes of the
// eight builds at about 17 s a round): too few for the clock's floor to let
// a 10% change through Holm's step in most pairs, so the honest answer is
// "cannot tell", with about the runs that would tell. What must never come
// out is "the same": a change of twice the margin called equal.
TEST(OperatingCharacteristics, TheDefaultPlansRoundsNeverCallATenPercentChangeTheSame) {
  const int rounds = 7, pairs = 200;
  std::mt19937_64 random(7);
  std::vector<SimulatedBuild> slower = EarlierBuilds();
  slower[2].fireMs *= 1.10;
  int called = 0, same = 0, cannotTell = 0, needed = 0;
  for (int k = 0; k < pairs; ++k) {
    const ResultSet a = EarlierSet(random, rounds);
    const ResultSet b = EarlierSet(random, rounds, slower);
    const SetComparison c = CompareSets(a, b);
    for (const ComparedRow& r : c.rows) {
      if (r.build != "emberlux-sse2" || r.figure != "fire speed-up") continue;
      called += r.called;
      same += r.same;
      if (!r.called && !r.same) {
        ++cannotTell;
        needed += r.runsNeeded;
      }
    }
  }
  printf("SSE2's Fire 10%% slower, %d rounds a side: its speed-up called in %d of %d pairs, "
         "the same in %d, cannot tell in %d (about %d runs a side would, on average)\n",
         rounds, called, pairs, same, cannotTell, cannotTell ? needed / cannotTell : 0);
  EXPECT_EQ(same, 0);
  EXPECT_EQ(called + cannotTell, pairs);
  // What "cannot tell" asks for is more than the plan ran, and in the range
  // the 50-round test above shows to be enough.
  if (cannotTell) {
    EXPECT_GT(needed / cannotTell, rounds);
    EXPECT_LE(needed / cannotTell, 120);
  }
}

// Another machine, every stage of every build 1.5 times slower (another
// processor) and each form buying what it buys on the first, through the
// comparison across machines: the speed-ups alone are rows, and a call in at
// most 5% of pairs. With SSE2's Fire speed-up 20% higher there in every
// round, that row is called, "buys more", in at least 90% of pairs at 20
// rounds a side (at 10, measured: 322 of 400), and no other row in more
// than 5%.
TEST(OperatingCharacteristics, AcrossMachinesOnlyTheSpeedUpThatDiffersIsCalled) {
  auto slower = [](std::vector<SimulatedBuild> builds) {
    for (SimulatedBuild& b : builds)
      for (double* ms : {&b.fireMs, &b.zoomMs, &b.blitMs, &b.restMs}) *ms *= 1.5;
    return builds;
  };
  std::vector<SimulatedBuild> buysMore = slower(EarlierBuilds());
  buysMore[2].fireMs /= 1.2;  // emberlux-sse2
  struct Case {
    const char* what;
    std::vector<SimulatedBuild> other;
    int rounds;
    bool changed;  // SSE2's Fire speed-up is 20% higher on the other machine
  } const cases[] = {{"the same speed-ups, 5 rounds a side", slower(EarlierBuilds()), 5, false},
                     {"the same speed-ups, 10 rounds a side", slower(EarlierBuilds()), 10, false},
                     {"the same speed-ups, 20 rounds a side", slower(EarlierBuilds()), 20, false},
                     {"SSE2's Fire speed-up 20% higher, 20 rounds a side", buysMore, 20, true}};
  for (const Case& k : cases) {
    std::mt19937_64 random(4242 + k.rounds + k.changed);
    const int pairs = 400;
    int found = 0, elsewhere = 0;
    for (int i = 0; i < pairs; ++i) {
      const ResultSet a = EarlierSet(random, k.rounds);
      ResultSet b = EarlierSet(random, k.rounds, k.other);
      b.label = "other";
      const SetComparison c = CompareSpeedUps(a, b);
      for (const ComparedRow& r : c.rows) ASSERT_TRUE(r.speedUp) << r.build << " " << r.figure;
      ASSERT_EQ(c.rows.size(), 12u);  // six forms' Fire and Zoom
      for (const ComparedRow& r : c.rows)
        if (r.build == "emberlux-sse2" && r.figure == "fire speed-up")
          found += r.called && Verdict(r).rfind("buys more by ", 0) == 0;
      elsewhere += AnyCalled(c, {"emberlux-sse2 fire speed-up"});
    }
    printf("across machines, %s: SSE2's Fire speed-up called more in %d of %d pairs; another "
           "row in %d\n",
           k.what, found, pairs, elsewhere);
    EXPECT_LE(elsewhere, pairs * 5 / 100) << k.what;
    if (k.changed) EXPECT_GE(found, pairs * 90 / 100) << k.what;
    else EXPECT_LE(found, pairs * 5 / 100) << k.what;
  }
}

// The paired speed-up's 95% interval holds the true speed-up in about 95%
// of sets, and is as narrow as the clock allows: the drift of the machine's
// speed between rounds, 10% here, cancels within each round.
TEST(OperatingCharacteristics, PairedSpeedUpsCoverTheTruthAndCancelTheDrift) {
  struct Case {
    const char* form;
    size_t base, build;
    double widest;  // the median interval's high / low at 5 rounds, at most
  } const cases[] = {{"mmx fire", 0, 1, 1.25}, {"sse2 fire", 0, 2, 1.45}};
  for (const Case& k : cases) {
    std::mt19937_64 random(31337);
    const std::vector<SimulatedBuild> builds = EarlierBuilds();
    const double truth = builds[k.base].fireMs / builds[k.build].fireMs;
    const int sets = 1000;
    int covered = 0;
    std::vector<double> widths;
    for (int i = 0; i < sets; ++i) {
      const ResultSet s = EarlierSet(random, 5);
      const PairedRatio r = SpeedUpOf(s.builds[k.base], s.builds[k.build], "fire");
      covered += r.low <= truth && truth <= r.high;
      widths.push_back(r.high / r.low);
    }
    std::nth_element(widths.begin(), widths.begin() + sets / 2, widths.end());
    const double width = widths[sets / 2];
    printf("%s speed-up, 5 rounds: 95%% interval holds the truth in %.1f%% of sets; median "
           "high/low %.3f\n",
           k.form, 100.0 * covered / sets, width);
    // At least 95%, less what 1000 sets can tell; more where the clock's
    // floor, taken as the least spread, widens it.
    EXPECT_GE(covered, sets * 93 / 100) << k.form;
    EXPECT_LT(width, k.widest) << k.form;
  }
}

// What the clock's floor makes a +-3% speed-up cost: at the default plan's
// seven rounds no speed-up's interval is within +-3% (the narrowest, MMX's
// Fire, about +-5.5%), and each gets there at about the rounds the docs'
// table gives it (docs/comparison.md, "What the plan cannot reach").
TEST(OperatingCharacteristics, RoundsThatBringASpeedUpToThreePercent) {
  struct Case {
    const char* form;
    size_t build;
    const char* figure;
    int rounds;  // for +-3%, as the docs say
  } const cases[] = {{"mmx fire", 1, "fire", 28},
                     {"sse2 fire", 2, "fire", 42},
                     {"avx2 fire", 3, "fire", 80},
                     {"sse2 zoom", 2, "zoom", 90}};
  for (const Case& k : cases) {
    std::mt19937_64 random(1203);
    auto medianHalfWidth = [&](int rounds) {
      const int sets = 200;
      std::vector<double> halves;
      for (int i = 0; i < sets; ++i) {
        const ResultSet s = EarlierSet(random, rounds);
        const PairedRatio r = SpeedUpOf(s.builds[0], s.builds[k.build], k.figure);
        halves.push_back(std::exp((std::log(r.high) - std::log(r.low)) / 2) - 1);
      }
      std::nth_element(halves.begin(), halves.begin() + sets / 2, halves.end());
      return halves[sets / 2];
    };
    const double atSeven = medianHalfWidth(7), atClaimed = medianHalfWidth(k.rounds);
    printf("%s speed-up: median interval +-%.1f%% at 7 rounds, +-%.1f%% at %d\n", k.form,
           atSeven * 100, atClaimed * 100, k.rounds);
    EXPECT_GT(atSeven, 0.03) << k.form;
    EXPECT_GT(atClaimed, 0.024) << k.form;
    EXPECT_LT(atClaimed, 0.036) << k.form;
  }
}

// Whatever the sets, a row's verdict and the interval printed beside it
// agree: called, the interval lies on one side of 1, the side the verdict
// names; the same, it lies within the margin; cannot tell, it holds 1 and
// reaches past the margin.
TEST(OperatingCharacteristics, AVerdictNeverContradictsItsInterval) {
  std::mt19937_64 random(2718);
  std::vector<SimulatedBuild> changed = EarlierBuilds();
  changed[0].fireMs *= 1.04;
  changed[1].zoomMs *= 1.2;
  changed[3].fireMs *= 0.8;
  int seen[3] = {0, 0, 0};  // called, the same, cannot tell
  for (int k = 0; k < 300; ++k) {
    const int rounds = 3 + k % 30;
    MachineModel model = BusyMachine();
    model.drift = 0.02 * (k % 4);
    const ResultSet a = Printed(SimulatedSet(random, rounds, model, EarlierBuilds()));
    const ResultSet b =
        Printed(SimulatedSet(random, rounds, model, k % 2 ? changed : EarlierBuilds()));
    const SetComparison c = CompareSets(a, b, 0.05);
    for (const ComparedRow& r : c.rows) {
      if (r.bothZero || r.tooFewRuns) continue;
      const std::string verdict = Verdict(r, c.margin);
      EXPECT_LE(r.ratioLow, r.ratio);
      EXPECT_GE(r.ratioHigh, r.ratio);
      if (r.called) {
        ++seen[0];
        EXPECT_TRUE(r.ratio > 1 ? r.ratioLow > 1 : r.ratioHigh < 1) << verdict;
        EXPECT_FALSE(r.same);
      } else if (r.same) {
        ++seen[1];
        EXPECT_TRUE(r.ratioLow >= 0.95 && r.ratioHigh <= 1.05) << verdict;
        EXPECT_EQ(verdict, "the same within +-5%");
      } else {
        ++seen[2];
        EXPECT_TRUE(r.ratioLow <= 1 && r.ratioHigh >= 1) << verdict << " " << r.ratioLow << "-"
                                                        << r.ratioHigh;
        EXPECT_TRUE(r.ratioLow < 0.95 || r.ratioHigh > 1.05) << verdict;
        EXPECT_EQ(verdict.rfind("cannot tell: ", 0), 0u) << verdict;
        EXPECT_GT(r.runsNeeded, std::max(r.runsBefore, r.runsAfter));
      }
    }
  }
  // Every kind of verdict came up.
  for (int n : seen) EXPECT_GT(n, 50);
}

}  // namespace

namespace {

// The same figures on this machine's model, from its unrounded totals.

// SSE2's Fire 3% slower in the second set, 20 rounds a side: its Fire row or
// its Fire speed-up called in at least 90% of pairs, and no row that did not
// change in more than 5%. (SSE2's run holds its Fire: it changed too.)
TEST(OnTheTotals, OneBuildsFireThreePercentSlowerIsCalledThereAlone) {
  const int rounds = 20, pairs = 200;
  std::mt19937_64 random(303);
  std::vector<SimulatedBuild> slower = EightBuilds();
  slower[2].fireMs *= 1.03;
  int found = 0, elsewhere = 0;
  for (int k = 0; k < pairs; ++k) {
    const ResultSet a = SimulatedSet(random, rounds, MachineModel());
    const ResultSet b = SimulatedSet(random, rounds, MachineModel(), slower);
    const SetComparison c = CompareSets(a, b);
    found += Called(c, "emberlux-sse2", "fire") || Called(c, "emberlux-sse2", "fire speed-up");
    elsewhere += AnyCalled(c, {"emberlux-sse2 fire", "emberlux-sse2 fire speed-up",
                               "emberlux-sse2 run"});
  }
  printf("totals: SSE2's Fire 3%% slower, %d rounds a side: called in %d of %d pairs; another "
         "row in %d\n",
         rounds, found, pairs, elsewhere);
  EXPECT_GE(found, pairs * 90 / 100);
  EXPECT_LE(elsewhere, pairs * 5 / 100);
}

// A machine that wanders slowly, each run's speed 0.95 correlated with the
// run before it and 10% its spread, against itself: the rounds of a set
// move together, so their mean is hardly surer than one of them. The rows
// of times take the machine's level as sure as one round's and call
// something in at most 5% of pairs (taken over the rounds' count, as if
// they were independent, they would in about a quarter).
TEST(OnTheTotals, AWanderingMachineAgainstItselfCallsNothingInAtLeast95Percent) {
  MachineModel wandering;
  wandering.drift = 0;
  wandering.wander = 0.95;
  wandering.wanderSpread = 0.10;
  for (int rounds : {6, 12}) {
    std::mt19937_64 random(606 + rounds);
    const int pairs = 400;
    int falseCalls = 0;
    for (int k = 0; k < pairs; ++k) {
      const ResultSet a = SimulatedSet(random, rounds, wandering);
      const ResultSet b = SimulatedSet(random, rounds, wandering);
      falseCalls += AnyCalled(CompareSets(a, b));
    }
    printf("totals, a wandering machine against itself, %d rounds a side: a false call in %d of "
           "%d pairs\n",
           rounds, falseCalls, pairs);
    EXPECT_LE(falseCalls, pairs * 5 / 100) << rounds;
  }
}

// The machine itself 8% slower in the second set (every build alike): a
// real change, which the rows of times may call and the speed-ups cancel
// within their rounds; the notes say the machine's change apart, and that
// times differ where speed-ups do not.
TEST(OnTheTotals, TheMachinesOwnChangeIsSaidApartAndTheSpeedUpsCancelIt) {
  std::mt19937_64 random(808);
  const int pairs = 200;
  int timesCalled = 0, speedUpsCalled = 0, said = 0;
  for (int k = 0; k < pairs; ++k) {
    const ResultSet a = SimulatedSet(random, 8, MachineModel());
    const ResultSet b = Scaled(SimulatedSet(random, 8, MachineModel()), 1.08);
    const SetComparison c = CompareSets(a, b);
    bool times = false, speedUps = false;
    for (const ComparedRow& r : c.rows) (r.speedUp ? speedUps : times) |= r.called;
    timesCalled += times;
    speedUpsCalled += speedUps;
    const std::string notes = ComparisonNotes(c);
    EXPECT_NEAR(c.machineRatio, 1.08, 0.02);
    EXPECT_NE(notes.find("the machine: the later set's runs "), std::string::npos) << notes;
    if (times && !speedUps) {
      ++said;
      EXPECT_NE(notes.find("times differ and the speed-ups do not: the machine's speed may have "
                           "changed between the sets"),
                std::string::npos)
          << notes;
    }
  }
  printf("totals, the machine 8%% slower: rows of times called in %d of %d pairs, speed-ups in "
         "%d\n",
         timesCalled, pairs, speedUpsCalled);
  EXPECT_GE(timesCalled, pairs * 90 / 100);
  EXPECT_LE(speedUpsCalled, pairs * 5 / 100);
}

// The paired speed-up's 95% interval holds the true speed-up in 94-96% of
// sets, and is as narrow as measured here (+-0.8% to +-2.1% at 8 rounds for
// the forms that do not present): no clock's floor widens it, and the
// rounds' pairing cancels the drift.
TEST(OnTheTotals, PairedSpeedUpsCoverTheTruthAndAreAsNarrowAsMeasured) {
  struct Case {
    const char* form;
    size_t build;
    const char* figure;
  } const cases[] = {{"mmx fire", 1, "fire"}, {"sse2 fire", 2, "fire"}, {"mmx zoom", 1, "zoom"}};
  for (const Case& k : cases) {
    std::mt19937_64 random(1301);
    const std::vector<SimulatedBuild> builds = EightBuilds();
    const bool fire = std::string(k.figure) == "fire";
    const double truth = fire ? builds[0].fireMs / builds[k.build].fireMs
                              : builds[0].zoomMs / builds[k.build].zoomMs;
    const int sets = 3000;
    int covered = 0;
    std::vector<double> halves;
    for (int i = 0; i < sets; ++i) {
      const ResultSet s = SimulatedSet(random, 8, MachineModel());
      const PairedRatio r = SpeedUpOf(s.builds[0], s.builds[k.build], k.figure);
      covered += r.low <= truth && truth <= r.high;
      halves.push_back(std::exp((std::log(r.high) - std::log(r.low)) / 2) - 1);
    }
    std::nth_element(halves.begin(), halves.begin() + sets / 2, halves.end());
    printf("totals: %s speed-up, 8 rounds: 95%% interval holds the truth in %.1f%% of sets; "
           "median +-%.2f%%\n",
           k.form, 100.0 * covered / sets, halves[sets / 2] * 100);
    EXPECT_GE(covered, sets * 94 / 100) << k.form;
    EXPECT_LE(covered, sets * 96 / 100) << k.form;
    EXPECT_GE(halves[sets / 2], 0.008) << k.form;
    EXPECT_LE(halves[sets / 2], 0.021) << k.form;
  }
}

// What presenting costs (a presenting build's Blit less its twin's, round by
// round): its 95% interval holds the true cost in 94-96% of sets.
TEST(OnTheTotals, WhatPresentingCostsHoldsItsLevel) {
  std::mt19937_64 random(1402);
  const MachineModel model;
  const SimulatedBuild flip = EightBuilds()[6];  // emberlux-sse2-flip; its twin has no Blit
  const double small = model.stageNoiseMs / flip.blitMs;
  const double variance = model.drift * model.drift + model.jitter * model.jitter +
                          model.blitJitter * model.blitJitter + small * small;
  const double truth = flip.blitMs / 1000 * std::exp(variance / 2) *
                       (1 + model.disturbedShare * model.disturbedBy);
  const int sets = 3000;
  int covered = 0;
  for (int i = 0; i < sets; ++i) {
    const ResultSet s = SimulatedSet(random, 8, model);
    const SetBuild& f = s.builds[6];
    const SetBuild& twin = s.builds[2];
    const PairedDifference d =
        DifferenceOfRounds(FigureOf(f, "blit", Reading::Unrounded), f.rounds,
                           FigureOf(twin, "blit", Reading::Unrounded), twin.rounds,
                           Reading::Unrounded);
    covered += d.low <= truth && truth <= d.high;
  }
  printf("totals: what presenting costs, 8 rounds: 95%% interval holds the truth in %.1f%% of "
         "sets\n",
         100.0 * covered / sets);
  EXPECT_GE(covered, sets * 94 / 100);
  EXPECT_LE(covered, sets * 96 / 100);
}

}  // namespace
