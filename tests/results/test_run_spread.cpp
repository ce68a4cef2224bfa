// The spreads of a build's figures with their noise marks, what disturbed a
// run, and the speed-ups and presenting costs paired round by round, on
// made-up runs in a set.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "made_up_sets.h"
#include "run_disturbance.h"
#include "run_seconds.h"
#include "run_spread.h"
#include "set_summary.h"

namespace {

TEST(Spread, MedianAndSpread) {
  const Spread odd = SpreadOfValues(std::vector<double>{0.3, 0.1, 0.2});
  EXPECT_DOUBLE_EQ(odd.median, 0.2);
  EXPECT_DOUBLE_EQ(odd.min, 0.1);
  EXPECT_DOUBLE_EQ(odd.max, 0.3);
  EXPECT_EQ(odd.count, 3);
  EXPECT_DOUBLE_EQ(SpreadOfValues(std::vector<double>{4, 1, 3, 2}).median, 2.5);
}

// Marked when the runs vary by more than a machine share of 3% could make
// them by chance (no clock floor here: made-up figures of no stage).
TEST(Spread, MarksRunsThatVaryByOverThreePercentFromThreeRuns) {
  struct Case {
    std::vector<double> values;
    double cv;
    bool noisy;
  } cases[] = {
      {{0.98, 1.00, 1.02}, 0.02, false},
      {{0.96, 1.00, 1.04}, 0.04, false},  // over 3%, but three runs cannot say so
      {{0.90, 1.00, 1.10}, 0.10, true},
      {{0.96, 1.00, 1.04, 0.96, 1.00, 1.04, 0.96, 1.00, 1.04, 0.96, 1.00, 1.04}, 0.0341, false},
      {{0.92, 1.00, 1.08, 0.92, 1.00, 1.08, 0.92, 1.00, 1.08, 0.92, 1.00, 1.08}, 0.0682, true},
      {{1.00, 1.20}, 0.1286, false},      // two runs say too little to mark
      {{0.00, 0.00, 0.01}, 1.7321, false},  // a median of 0 has no share to be over
  };
  for (const Case& c : cases) {
    const Spread s = SpreadOfValues(c.values);
    EXPECT_NEAR(s.cv, c.cv, 1e-4) << c.values[1];
    EXPECT_EQ(s.Noisy(), c.noisy) << c.values[1];
  }
}

// How often the mark falls on runs of a known noise (normal, with the given
// coefficient of variation), in a seeded simulation: the same noise is
// marked less often with more runs when it is under the threshold, and more
// surely when it is over it. A range, (max - min) / median, does the
// opposite below the threshold: it grows with every run added.
TEST(Spread, TheNoiseMarkSettlesWithMoreRuns) {
  std::mt19937 random(20261223);
  auto markedShare = [&](double noise, int runs) {
    std::normal_distribution<double> seconds(2.0, 2.0 * noise);
    const int trials = 4000;
    int marked = 0;
    for (int t = 0; t < trials; ++t) {
      std::vector<double> values;
      for (int r = 0; r < runs; ++r) values.push_back(seconds(random));
      marked += SpreadOfValues(values).Noisy();
    }
    return double(marked) / trials;
  };
  // Quiet: 1% noise is never marked.
  EXPECT_LT(markedShare(0.01, 3), 0.001);
  // Under the threshold: hardly ever, at 3 runs or 9.
  EXPECT_LT(markedShare(0.02, 3), 0.002);
  EXPECT_LT(markedShare(0.02, 9), 0.002);
  // Over it: the mark says the machine's share is over 3% beyond chance,
  // so more noise and more runs make it surer.
  const double over5 = markedShare(0.10, 5), over9 = markedShare(0.10, 9);
  EXPECT_GT(over5, 0.5);
  EXPECT_GT(over9, 0.9);
  EXPECT_GT(over9, over5);
  EXPECT_GT(markedShare(0.05, 9), markedShare(0.05, 3));
}

// Which runs the machine disturbed: from what the build, its server and the
// CPU's steal took of the run's wall time.
TEST(Disturbance, StealOrTimeOffTheCpu) {
  struct Case {
    const char* what;
    double wall, cpu, server, steal;
    bool presents;
    const char* says;  // "" when not disturbed
  } const cases[] = {
      {"a quiet run", 2.0, 1.98, 0.0, 0.0, false, ""},
      {"its CPU shared with another process", 2.0, 1.2, 0.0, 0.0, false,
       "off the CPU 40% of its time"},
      {"a presenting run, its server doing the rest", 6.0, 4.2, 1.7, 0.0, true, ""},
      {"a presenting run whose server's time is unknown", 6.0, 4.2, -1, 0.0, true, ""},
      {"a presenting run without its server's time, stolen from", 6.0, 4.2, -1, 0.6, true,
       "steal 10% of its time"},
      {"a virtual machine's neighbours", 2.0, 1.9, 0.0, 0.08, false, "steal 4% of its time"},
      {"steal within the noise", 2.0, 1.9, 0.0, 0.04, false, ""},
      {"nothing known", 2.0, -1, -1, -1, false, ""},
  };
  for (const Case& c : cases) {
    RunMeasures m;
    m.wallSeconds = c.wall, m.cpuSeconds = c.cpu, m.serverCpuSeconds = c.server;
    m.stealSeconds = c.steal, m.presents = c.presents;
    EXPECT_EQ(Disturbance(m), c.says) << c.what;
  }
}

// The geometric mean of the per-round ratios of two builds' figures.
double GeometricMeanRatio(const std::vector<double>& over, const std::vector<double>& under) {
  double logs = 0;
  for (size_t i = 0; i < over.size(); ++i) logs += std::log(over[i] / under[i]);
  return std::exp(logs / double(over.size()));
}

TEST(SpeedUp, OverTheScalarBuildThatPresentsAlike) {
  const ResultSet set = SetOf({
      Result("emberlux-scalar", {{0.80, 1.00, 0.0}, {0.84, 1.10, 0.0}, {0.82, 1.05, 0.0}}),
      Result("emberlux-sse2", {{0.20, 0.05, 0.0}, {0.16, 0.06, 0.0}, {0.21, 0.07, 0.0}}),
      Result("emberlux-scalar-flip", {{1.60, 2.00, 3.0}, {1.60, 2.00, 3.0}, {1.60, 2.00, 3.0}}),
      Result("emberlux-sse2-flip", {{0.40, 0.10, 3.0}, {0.40, 0.10, 3.0}, {0.40, 0.10, 3.0}}),
      Result("emberlux-scalar-flip", {{3.20, 4.00, 9.0}}, "compat"),
      Result("emberlux-sse2-flip", {{0.40, 0.40, 9.0}}, "compat"),
  });
  // Round by round: 0.80 / 0.20, 0.84 / 0.16, 0.82 / 0.21.
  const SpeedUp fire = SpeedUpAt(set, 1, "fire");
  EXPECT_NEAR(fire.median, GeometricMeanRatio({0.80, 0.84, 0.82}, {0.20, 0.16, 0.21}), 1e-12);
  EXPECT_NEAR(SpeedUpAt(set, 1, "zoom").median,
              GeometricMeanRatio({1.00, 1.10, 1.05}, {0.05, 0.06, 0.07}), 1e-12);
  EXPECT_TRUE(fire.interval);
  EXPECT_EQ(fire.rounds, 3);
  EXPECT_LT(fire.low, fire.median);
  EXPECT_GT(fire.high, fire.median);
  EXPECT_DOUBLE_EQ(SpeedUpAt(set, 0, "fire").median, 1);
  EXPECT_DOUBLE_EQ(SpeedUpAt(set, 0, "fire").low, 1);
  EXPECT_FALSE(SpeedUpAt(set, 0, "fire").interval);  // the base over itself: no interval
  // The presenting build is measured against the presenting scalar build,
  // and on the other SDL 1.2 against that one's (one round: no interval).
  EXPECT_NEAR(SpeedUpAt(set, 3, "fire").median, 4.0, 1e-12);
  EXPECT_NEAR(SpeedUpAt(set, 3, "zoom").median, 20.0, 1e-12);
  EXPECT_NEAR(SpeedUpAt(set, 5, "fire").median, 8.0, 1e-12);
  EXPECT_NEAR(SpeedUpAt(set, 5, "zoom").median, 10.0, 1e-12);
  EXPECT_FALSE(SpeedUpAt(set, 5, "fire").interval);
}

// Asked for both SDL 1.2 libraries, builds that loaded the same one still
// pair with the scalar build (and a presenting build with its twin) run
// against the library asked for: the runs of the other stay apart.
TEST(SpeedUp, PairsOnTheSdlAskedForAsWellAsTheOneLoaded) {
  std::vector<SetBuild> builds = {
      Result("emberlux-scalar", {{0.80, 1.00, 0.0}, {0.80, 1.00, 0.0}}, "classic"),
      Result("emberlux-sse2", {{0.20, 0.10, 0.0}, {0.20, 0.10, 0.0}}, "classic"),
      Result("emberlux-sse2-flip", {{0.20, 0.10, 1.0}, {0.20, 0.10, 1.0}}, "classic"),
      Result("emberlux-scalar", {{1.60, 2.00, 0.0}, {1.60, 2.00, 0.0}}, "compat"),
      Result("emberlux-sse2", {{0.20, 0.10, 0.5}, {0.20, 0.10, 0.5}}, "compat"),
      Result("emberlux-sse2-flip", {{0.20, 0.10, 3.0}, {0.20, 0.10, 3.0}}, "compat"),
  };
  for (SetBuild& b : builds) b.sdl = "classic";  // the layer fell back to the classic library
  const ResultSet set = SetOf(builds, 2);
  EXPECT_DOUBLE_EQ(SpeedUpAt(set, 3, "fire").median, 1);  // the compat scalar over itself
  EXPECT_NEAR(SpeedUpAt(set, 1, "fire").median, 4.0, 1e-12);
  EXPECT_NEAR(SpeedUpAt(set, 4, "fire").median, 8.0, 1e-12);
  EXPECT_NEAR(PresentingCost(set, set.builds[2], "blit").mean, 1.0, 1e-12);
  EXPECT_NEAR(PresentingCost(set, set.builds[5], "blit").mean, 2.5, 1e-12);
}

// The machine's speed drifts between rounds, the same for both builds of a
// round: the ratio within each round is the form's own, so the speed-up's
// interval stays as narrow as the clock allows. Paired with the wrong
// rounds, the drift lands in it whole.
TEST(SpeedUp, ADriftBetweenRoundsCancelsInThePairing) {
  const double drift[] = {1.0, 1.5, 0.7, 1.2, 0.8, 1.4, 0.9, 1.1, 1.3};
  std::vector<std::vector<double>> base, form;
  for (double d : drift) {
    base.push_back({std::round(1.50 * d * 100) / 100, 1.0, 0.0});
    form.push_back({std::round(0.30 * d * 100) / 100, 0.1, 0.0});
  }
  SetBuild sse2 = Result("emberlux-sse2", form);
  // The runs kept out of order, with their rounds: pairing goes by round.
  std::reverse(sse2.runs.begin(), sse2.runs.end());
  std::reverse(sse2.rounds.begin(), sse2.rounds.end());
  const SpeedUp s = SpeedUpAt(SetOf({Result("emberlux-scalar", base), sse2}), 1, "fire");
  EXPECT_NEAR(s.median, 5.0, 0.05);
  EXPECT_LT(s.low, 5.0);
  EXPECT_GT(s.high, 5.0);
  EXPECT_LT(s.high / s.low, 1.12) << s.low << "-" << s.high;
}

// With enough runs a side the speed-up's bounds are the interval the
// comparison of two sets uses, which narrows as runs are added with the same
// noise; the range the runs allow only widens.
TEST(SpeedUp, BoundsNarrowWithMoreRuns) {
  std::mt19937 random(20261223);
  auto widths = [&](int runs) {
    std::normal_distribution<double> scalar(0.90, 0.045), sse2(0.18, 0.009);
    double interval = 0, range = 0;
    const int trials = 200;
    for (int t = 0; t < trials; ++t) {
      std::vector<std::vector<double>> base, form;
      for (int r = 0; r < runs; ++r) {
        base.push_back({scalar(random), 1.0, 0.0});
        form.push_back({sse2(random), 0.1, 0.0});
      }
      const SpeedUp s =
          SpeedUpAt(SetOf({Result("emberlux-scalar", base), Result("emberlux-sse2", form)}), 1,
                    "fire");
      EXPECT_TRUE(s.interval);
      EXPECT_LE(s.low, s.median);
      EXPECT_GE(s.high, s.median);
      interval += s.high / s.low;
      std::vector<double> b, f;
      for (const auto& r : base) b.push_back(r[0]);
      for (const auto& r : form) f.push_back(r[0]);
      range += (*std::max_element(b.begin(), b.end()) / *std::min_element(f.begin(), f.end())) /
               (*std::min_element(b.begin(), b.end()) / *std::max_element(f.begin(), f.end()));
    }
    return std::pair<double, double>{interval / trials, range / trials};
  };
  const auto [interval5, range5] = widths(5);
  const auto [interval20, range20] = widths(20);
  EXPECT_LT(interval20, interval5);
  EXPECT_GT(range20, range5);
  // Runs close to a speed-up of 5: the interval holds it, and is narrow.
  std::vector<std::vector<double>> base, form;
  for (int r = 0; r < 9; ++r) {
    base.push_back({0.90 + 0.01 * (r % 3), 1.0, 0.0});
    form.push_back({0.18 + 0.002 * (r % 4), 0.1, 0.0});
  }
  const SpeedUp s =
      SpeedUpAt(SetOf({Result("emberlux-scalar", base), Result("emberlux-sse2", form)}), 1, "fire");
  EXPECT_LT(s.low, 5.1);
  EXPECT_GT(s.high, 4.9);
  // No narrower than the clock allows: a Fire of 0.18 s a run spreads by
  // about 7.6% from its ticks alone, so 9 rounds give about +-6%.
  EXPECT_LT(s.high / s.low, 1.15);
  EXPECT_GT(s.high / s.low, 1.10);
}

// The same runs with their unrounded totals (the printed seconds' very
// values, in ns): the build's figures are then the totals, with no clock's
// floor.
SetBuild WithTotals(SetBuild b) {
  for (RunFigures& f : b.runs) {
    f.runNs = f.execution * 1e9, f.fireNs = f.fire * 1e9, f.zoomNs = f.zoom * 1e9;
    f.blitNs = f.blit * 1e9, f.frames = 10000;
  }
  return b;
}

// A short stage whose runs spread by 6%: with printed figures the clock's
// floor can explain it (the note says so, unmarked); with the totals nothing
// but the machine can, and the speed-up's interval is the runs' own, narrower
// than the floor allows the printed ones.
TEST(Spread, UnroundedTotalsHaveNoClocksFloor) {
  const std::vector<std::vector<double>> scalar = {{0.50, 0.40, 0}, {0.51, 0.41, 0},
                                                   {0.49, 0.40, 0}, {0.50, 0.39, 0}},
                                         sse2 = {{0.10, 0.03, 0}, {0.104, 0.032, 0},
                                                 {0.096, 0.028, 0}, {0.10, 0.031, 0}};
  const ResultSet printed = SetOf({Result("emberlux-scalar", scalar), Result("emberlux-sse2", sse2)});
  const ResultSet unrounded = SetOf({WithTotals(printed.builds[0]), WithTotals(printed.builds[1])});
  EXPECT_FALSE(Unrounded(printed.builds[1]));
  EXPECT_TRUE(Unrounded(unrounded.builds[1]));
  EXPECT_GT(SpreadOf(printed.builds[1], "zoom").floorShare, 0);
  EXPECT_EQ(SpreadOf(unrounded.builds[1], "zoom").floorShare, 0);
  EXPECT_TRUE(SummaryOf(printed).anyClockBound);
  EXPECT_FALSE(SummaryOf(unrounded).anyClockBound);
  const SpeedUp p = SpeedUpAt(printed, 1, "fire");
  const SpeedUp u = SpeedUpAt(unrounded, 1, "fire");
  ASSERT_TRUE(p.interval && u.interval);
  EXPECT_NEAR(p.median, u.median, 1e-12);  // the same runs: the same ratios
  EXPECT_LT(u.high - u.low, (p.high - p.low) / 2);
}

}  // namespace
