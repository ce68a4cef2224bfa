// The parts of a verdict whose answer can be worked out by hand: Holm's
// steps and the level each row's interval takes, Welch's degrees of freedom,
// the split of the family-wise rate between times and speed-ups, the runs a
// side that "cannot tell" names, the noise mark's degrees of freedom, and the
// interval ends as printed.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "clock_floor.h"
#include "comparison_text.h"
#include "interval_text.h"
#include "set_statistics.h"
#include "simulated_sets.h"
#include "student_t.h"
#include "verdicts.h"

namespace {

// A row tested with p-value `p` on a log difference of standard error 0.01
// and many degrees of freedom (a normal), 9 runs a side.
ComparedRow RowOfP(double p) {
  ComparedRow r;
  r.p = p;
  r.standardError = 0.01;
  r.degreesOfFreedom = 1e6;
  r.logDifference = r.standardError * StudentQuantile(1 - p / 2, r.degreesOfFreedom);
  r.runsBefore = r.runsAfter = 9;
  return r;
}

// Holm's steps at 0.05 over four rows: the row of rank r is tested at
// 0.05 / (4 - r) while every row before it was called; the first that is
// not stops them, and it and every row after it take that step's level.
TEST(HolmSteps, CallInTurnAndLeaveTheRestAtTheStoppingLevel) {
  struct Case {
    std::vector<double> p;
    std::vector<bool> called;
    std::vector<double> level;
  } const cases[] = {
      // 0.001 < 0.0125, 0.010 < 0.0167, 0.020 < 0.025; 0.5 stops at 0.05.
      {{0.020, 0.001, 0.5, 0.010}, {1, 1, 0, 1}, {1 - 0.05 / 2, 1 - 0.05 / 4, 0.95, 1 - 0.05 / 3}},
      // 0.03 is not under 0.0167: the steps stop there, for it and both after it.
      {{0.001, 0.03, 0.04, 0.5}, {1, 0, 0, 0}, {1 - 0.05 / 4, 1 - 0.05 / 3, 1 - 0.05 / 3,
                                                1 - 0.05 / 3}},
  };
  for (const Case& k : cases) {
    std::vector<ComparedRow> rows;
    for (double p : k.p) rows.push_back(RowOfP(p));
    std::vector<ComparedRow*> family;
    for (ComparedRow& r : rows) family.push_back(&r);
    DecideFamily(family, 0.001, 0.05);
    for (size_t i = 0; i < rows.size(); ++i) {
      SCOPED_TRACE(k.p[i]);
      EXPECT_EQ(rows[i].called, k.called[i]);
      EXPECT_NEAR(rows[i].level, k.level[i], 1e-12);
      // The interval is the one of that level.
      const double half = 0.01 * StudentQuantile(1 - (1 - k.level[i]) / 2, 1e6);
      EXPECT_NEAR(std::log(rows[i].ratioHigh), rows[i].logDifference + half, 1e-9);
      EXPECT_NEAR(std::log(rows[i].ratioLow), rows[i].logDifference - half, 1e-9);
    }
  }
}

// Welch's t on two samples worked by hand: variances 1 and 20/3 over 3 and
// 4 runs, each over its count: 1/3 and 5/3; Welch-Satterthwaite
// (1/3 + 5/3)^2 / ((1/3)^2 / 2 + (5/3)^2 / 3) = 4 / (1/18 + 25/27).
TEST(Welch, DegreesOfFreedomBySatterthwaite) {
  ComparedRow row;
  WelchOnLogs({0, 1, 2}, {0, 2, 4, 6}, 0, 0, row);
  EXPECT_NEAR(row.logDifference, 2.0, 1e-12);
  EXPECT_NEAR(row.standardError, std::sqrt(2.0), 1e-12);
  EXPECT_NEAR(row.degreesOfFreedom, 4 / (1.0 / 18 + 25.0 / 27), 1e-9);
  EXPECT_NEAR(row.p, StudentTwoSidedP(2 / std::sqrt(2.0), row.degreesOfFreedom), 1e-12);
  // The same by parts, and a third part (a machine's level, 0.5 on 4 degrees).
  ComparedRow parts;
  WelchOfParts(2.0, {{1.0 / 3, 2}, {5.0 / 3, 3}}, parts);
  EXPECT_NEAR(parts.degreesOfFreedom, row.degreesOfFreedom, 1e-9);
  WelchOfParts(2.0, {{1.0 / 3, 2}, {5.0 / 3, 3}, {0.5, 4}}, parts);
  EXPECT_NEAR(parts.standardError, std::sqrt(2.5), 1e-12);
  EXPECT_NEAR(parts.degreesOfFreedom, 6.25 / (1.0 / 18 + 25.0 / 27 + 0.25 / 4), 1e-9);
}

// The rows of times and those of speed-ups are two families at 0.025 each:
// every time doubled, each row of times is called, the first at
// 1 - 0.025 / (the rows of times); the speed-ups, unchanged, stop at the
// first step of their own family, 1 - 0.025 / (the rows of speed-ups).
TEST(Family, TimesAndSpeedUpsShareTheRateApart) {
  std::mt19937_64 random(3);
  const ResultSet a = SimulatedSet(random, 6, MachineModel());
  const SetComparison c = CompareSets(a, Scaled(a, 2));
  ASSERT_EQ(c.family, 28);  // eight builds' four figures, less four Blits of 0.00 s
  ASSERT_EQ(c.speedUpFamily, 12);
  double strictestTime = 0, strictestSpeedUp = 0;
  for (const ComparedRow& r : c.rows) {
    if (r.bothZero) continue;
    if (r.speedUp) {
      EXPECT_FALSE(r.called) << r.build << " " << r.figure;
      strictestSpeedUp = std::max(strictestSpeedUp, r.level);
    } else {
      EXPECT_TRUE(r.called) << r.build << " " << r.figure;
      strictestTime = std::max(strictestTime, r.level);
    }
  }
  EXPECT_NEAR(strictestTime, 1 - 0.025 / 28, 1e-12);
  EXPECT_NEAR(strictestSpeedUp, 1 - 0.025 / 12, 1e-12);
}

// "Cannot tell: about N runs a side would" names the N at which the row is
// called 4 times in 5, were the difference and the spread what the runs
// show: a row of 5 runs a side, log difference 0.02 and 3% a run; then
// seeded pairs of N runs a side with that difference, through the same
// test, are called in about 80% of pairs (at the N where the difference
// seen would just reach the edge, in about half).
TEST(RunsNeeded, CallTheDifferenceFourTimesInFive) {
  const double d = 0.02, sd = 0.03;
  ComparedRow row;
  row.runsBefore = row.runsAfter = 5;
  row.logDifference = d;
  row.standardError = sd * std::sqrt(2.0 / 5);
  row.degreesOfFreedom = 8;
  row.p = StudentTwoSidedP(d / row.standardError, 8);
  DecideFamily({&row}, 0.001, 0.05);  // a margin too narrow to show "the same"
  ASSERT_FALSE(row.called);
  const int n = row.runsNeeded;
  EXPECT_EQ(Verdict(row, 0.001), "cannot tell: about " + std::to_string(n) +
                                     " runs a side would (4 times in 5, at the difference "
                                     "and spread seen)");
  std::mt19937_64 random(8);
  std::normal_distribution<double> normal(0, sd);
  const int pairs = 2000;
  int called = 0;
  for (int k = 0; k < pairs; ++k) {
    std::vector<double> x, y;
    for (int i = 0; i < n; ++i) x.push_back(normal(random)), y.push_back(d + normal(random));
    ComparedRow r;
    r.runsBefore = r.runsAfter = n;
    WelchOnLogs(x, y, 0, 0, r);
    DecideFamily({&r}, 0.001, 0.05);
    called += r.called;
  }
  printf("runs needed: %d a side; at that many, called in %d of %d pairs\n", n, called, pairs);
  EXPECT_GE(called, pairs * 75 / 100);
  EXPECT_LE(called, pairs * 85 / 100);
}

// The noise mark's test: the runs' variance against the floor's and the
// mark's on count - 1 degrees of freedom. For ten runs and a mark of 3%
// with no floor, the point is 9 cv^2 / 0.03^2 over the chi-square's 99.9%
// point on 9 degrees (27.88; Wilson-Hilferty's cube, 28.06): a cv of 5.23%
// is under it, 5.35% over. On 10 degrees (29.59) 5.23% would be over.
TEST(NoiseMark, TestsOnOneDegreeLessThanItsRuns) {
  EXPECT_FALSE(MachineShareOver(0.0523, 10, 0, 0.03));
  EXPECT_TRUE(MachineShareOver(0.0535, 10, 0, 0.03));
  EXPECT_FALSE(MachineShareOver(0.5, 1, 0, 0.03));  // one run has no spread
}

// Interval ends are rounded away from the middle, and an end that would
// print as the boundary it is not on gets a decimal or two more: a called
// row never shows an end at 1.00 (or 0%), a "cannot tell" row never shows
// an interval inside the margin.
TEST(IntervalEnds, RoundedOutwardAndOffTheBoundary) {
  struct Case {
    double low, high;
    std::string shown;
  } const cases[] = {{0.9461, 1.0539, "0.94-1.06"},  // cannot tell at +-5%: not 0.95-1.05
                     {0.95, 1.05, "0.95-1.05"},      // an end on the decimal stays
                     {1.004, 1.32, "1.004-1.32"},    // called: off 1.00
                     {0.71, 0.9996, "0.71-0.9996"},
                     {0.99999, 1.2, "0.99-1.20"},      // rounded down, off 1 already
                     {1.00001, 1.2, "1.0000-1.20"}};  // two decimals more at most
  for (const Case& k : cases) EXPECT_EQ(IntervalText(k.low, k.high, 2, "-", 1), k.shown);
  EXPECT_EQ(IntervalText(4.81, 5.22, 1, "-"), "4.8-5.3");
  ComparedRow r;
  r.called = true;
  r.ratio = 1.15;
  r.ratioLow = 1.004;
  r.ratioHigh = 1.317;
  EXPECT_EQ(Verdict(r), "slower by 15% (0.4% to 32%)");
  r.ratio = 0.85, r.ratioLow = 0.7, r.ratioHigh = 0.9999;
  EXPECT_EQ(Verdict(r), "faster by 15% (0.01% to 30%)");
}

// A set with unrounded totals against one without: both sides by the
// printed figures, with the clock's floor, and the notes say which file
// had none; two sets with totals: the totals, and no floor.
TEST(Reading, ACommonReadingOrThePrintedFiguresOnBothSides) {
  std::mt19937_64 random(12);
  ResultSet withTotals = SimulatedSet(random, 6, MachineModel());
  ResultSet printed = Printed(SimulatedSet(random, 6, MachineModel()));
  withTotals.file = "new.json";
  printed.file = "old.json";
  const SetComparison mixed = CompareSets(printed, withTotals);
  EXPECT_TRUE(mixed.printedOnly);
  EXPECT_NE(ComparisonNotes(mixed).find(
                "compared on the printed figures: old.json has no unrounded totals\n"),
            std::string::npos)
      << ComparisonNotes(mixed);
  // The same rows as both sides printed.
  const SetComparison both = CompareSets(printed, Printed(withTotals));
  ASSERT_EQ(mixed.rows.size(), both.rows.size());
  for (size_t i = 0; i < both.rows.size(); ++i) {
    EXPECT_DOUBLE_EQ(mixed.rows[i].standardError, both.rows[i].standardError);
    EXPECT_DOUBLE_EQ(mixed.rows[i].medianAfter, both.rows[i].medianAfter);
  }
  const SetComparison unrounded = CompareSets(withTotals, withTotals);
  EXPECT_FALSE(unrounded.printedOnly);
  EXPECT_EQ(ComparisonNotes(unrounded).find("printed figures"), std::string::npos);
  // SSE2's Fire speed-up: its rounds' own spread, no floor under it.
  const SetStatistics f = StatisticsOf(withTotals);
  EXPECT_EQ(f.builds[2].speedUpFloor[0], 0);
  EXPECT_EQ(f.builds[2].logFloor[1], 0);
  const SetStatistics p = StatisticsOf(printed);
  EXPECT_GT(p.builds[2].speedUpFloor[0], 0);
  EXPECT_GT(p.builds[2].logFloor[1], 0);
}

}  // namespace
