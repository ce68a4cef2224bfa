// The comparison's figures on made-up runs: medians and spreads, the noise
// marks, the speed-ups with their base and range, which column of the table
// holds which figure.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "run_figures.h"
#include "text.h"
#include "runner_output.h"
#include "round_plan.h"
#include "runner_results.h"
#include "simulated_sets.h"
#include "runner_glance.h"
#include "baseline.h"
#include "result_reader.h"
#include "runner_json.h"
#include "set_glance.h"
#include "stage_chart.h"
#include "run_context.h"
#include "markdown_tables.h"
#include "processor_has.h"
#include "standin_builds.h"

namespace {

TEST(Summarise, MedianAndSpread) {
  const Spread odd = Summarise(std::vector<double>{0.3, 0.1, 0.2});
  EXPECT_DOUBLE_EQ(odd.median, 0.2);
  EXPECT_DOUBLE_EQ(odd.min, 0.1);
  EXPECT_DOUBLE_EQ(odd.max, 0.3);
  EXPECT_EQ(odd.count, 3);
  EXPECT_DOUBLE_EQ(Summarise(std::vector<double>{4, 1, 3, 2}).median, 2.5);
}

// Marked when the runs vary by more than a machine share of 3% could make
// them by chance (no clock floor here: made-up figures of no stage).
TEST(Summarise, MarksRunsThatVaryByOverThreePercentFromThreeRuns) {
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
    const Spread s = Summarise(c.values);
    EXPECT_NEAR(s.cv, c.cv, 1e-4) << c.values[1];
    EXPECT_EQ(s.Noisy(), c.noisy) << c.values[1];
  }
}

// How often the mark falls on runs of a known noise (normal, with the given
// coefficient of variation), in a seeded simulation: the same noise is
// marked less often with more runs when it is under the threshold, and more
// surely when it is over it. A range, (max - min) / median, does the
// opposite below the threshold: it grows with every run added.
TEST(Summarise, TheNoiseMarkSettlesWithMoreRuns) {
  std::mt19937 random(20261223);
  auto markedShare = [&](double noise, int runs) {
    std::normal_distribution<double> seconds(2.0, 2.0 * noise);
    const int trials = 4000;
    int marked = 0;
    for (int t = 0; t < trials; ++t) {
      std::vector<double> values;
      for (int r = 0; r < runs; ++r) values.push_back(seconds(random));
      marked += Summarise(values).Noisy();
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

// Results of made-up runs: fire, zoom and blit seconds of each run.
// The builds these figures are made up for, whatever the processor's set:
// "emberlux-sse2-flip" is the SSE2 kernel, presenting.
BuildInfo Info(const std::string& name) {
  static std::deque<std::string> names;  // BuildInfo points into these
  const bool flip = name.size() > 5 && name.compare(name.size() - 5, 5, "-flip") == 0;
  names.push_back(name);
  const char* full = names.back().c_str();
  const std::string kernel = ShortName(name);
  names.push_back(kernel.substr(0, kernel.size() - (flip ? 5 : 0)));
  return BuildInfo{full, names.back().c_str(), flip, 70, false, "-"};
}

BuildResult Result(const char* name, const std::vector<std::vector<double>>& runs,
                   const std::string& sdl = "") {
  BuildResult b;
  b.info = Info(name);
  b.sdl = sdl;
  for (const std::vector<double>& r : runs) {
    ParsedReport report;
    report.width = 800, report.height = 600, report.bitsPerPixel = 32;
    report.fireSeconds = r[0], report.zoomSeconds = r[1], report.blitSeconds = r[2];
    report.stageSeconds = r[0] + r[1] + r[2];
    report.executionSeconds = report.stageSeconds + 0.1;
    report.framesPerSecond = int(10000 / report.executionSeconds + 0.5);
    // The same figures as the results file holds them.
    RunFigures& f = report.figures;
    f.width = 800, f.height = 600, f.bitsPerPixel = 32;
    f.fire = r[0], f.zoom = r[1], f.blit = r[2], f.stageSeconds = report.stageSeconds;
    f.execution = report.executionSeconds, f.framesPerSecond = report.framesPerSecond;
    b.runs.push_back(report);
    b.rounds.push_back(int(b.runs.size()));
    b.wallSeconds.push_back(report.executionSeconds + 0.2);
  }
  return b;
}

// The geometric mean of the per-round ratios of two builds' figures.
double GeometricMeanRatio(const std::vector<double>& over, const std::vector<double>& under) {
  double logs = 0;
  for (size_t i = 0; i < over.size(); ++i) logs += std::log(over[i] / under[i]);
  return std::exp(logs / double(over.size()));
}

TEST(Summarise, SpeedUpsOverTheScalarBuildThatPresentsAlike) {
  std::vector<BuildResult> results = {
      Result("emberlux-scalar", {{0.80, 1.00, 0.0}, {0.84, 1.10, 0.0}, {0.82, 1.05, 0.0}}),
      Result("emberlux-sse2", {{0.20, 0.05, 0.0}, {0.16, 0.06, 0.0}, {0.21, 0.07, 0.0}}),
      Result("emberlux-scalar-flip", {{1.60, 2.00, 3.0}, {1.60, 2.00, 3.0}, {1.60, 2.00, 3.0}}),
      Result("emberlux-sse2-flip", {{0.40, 0.10, 3.0}, {0.40, 0.10, 3.0}, {0.40, 0.10, 3.0}}),
      Result("emberlux-scalar-flip", {{3.20, 4.00, 9.0}}, "compat"),
      Result("emberlux-sse2-flip", {{0.40, 0.40, 9.0}}, "compat"),
  };
  Summarise(results);
  // Round by round: 0.80 / 0.20, 0.84 / 0.16, 0.82 / 0.21.
  const BuildResult& sse2 = results[1];
  EXPECT_NEAR(sse2.fireSpeedUp.median, GeometricMeanRatio({0.80, 0.84, 0.82}, {0.20, 0.16, 0.21}),
              1e-12);
  EXPECT_NEAR(sse2.zoomSpeedUp.median, GeometricMeanRatio({1.00, 1.10, 1.05}, {0.05, 0.06, 0.07}),
              1e-12);
  EXPECT_TRUE(sse2.fireSpeedUp.interval);
  EXPECT_EQ(sse2.fireSpeedUp.rounds, 3);
  EXPECT_LT(sse2.fireSpeedUp.low, sse2.fireSpeedUp.median);
  EXPECT_GT(sse2.fireSpeedUp.high, sse2.fireSpeedUp.median);
  EXPECT_DOUBLE_EQ(results[0].fireSpeedUp.median, 1);
  EXPECT_DOUBLE_EQ(results[0].fireSpeedUp.low, 1);
  // The presenting build is measured against the presenting scalar build,
  // and on the other SDL 1.2 against that one's (one round: no interval).
  EXPECT_NEAR(results[3].fireSpeedUp.median, 4.0, 1e-12);
  EXPECT_NEAR(results[3].zoomSpeedUp.median, 20.0, 1e-12);
  EXPECT_NEAR(results[5].fireSpeedUp.median, 8.0, 1e-12);
  EXPECT_NEAR(results[5].zoomSpeedUp.median, 10.0, 1e-12);
  EXPECT_FALSE(results[5].fireSpeedUp.interval);
}

// The machine's speed drifts between rounds, the same for both builds of a
// round: the ratio within each round is the form's own, so the speed-up's
// interval stays as narrow as the clock allows. Paired with the wrong
// rounds, the drift lands in it whole.
TEST(Summarise, ADriftBetweenRoundsCancelsInThePairedSpeedUp) {
  const double drift[] = {1.0, 1.5, 0.7, 1.2, 0.8, 1.4, 0.9, 1.1, 1.3};
  std::vector<std::vector<double>> base, form;
  for (double d : drift) {
    base.push_back({std::round(1.50 * d * 100) / 100, 1.0, 0.0});
    form.push_back({std::round(0.30 * d * 100) / 100, 0.1, 0.0});
  }
  std::vector<BuildResult> results = {Result("emberlux-scalar", base),
                                      Result("emberlux-sse2", form)};
  // The runs kept out of order, with their rounds: pairing goes by round.
  std::reverse(results[1].runs.begin(), results[1].runs.end());
  std::reverse(results[1].rounds.begin(), results[1].rounds.end());
  Summarise(results);
  const SpeedUp& s = results[1].fireSpeedUp;
  EXPECT_NEAR(s.median, 5.0, 0.05);
  EXPECT_LT(s.low, 5.0);
  EXPECT_GT(s.high, 5.0);
  EXPECT_LT(s.high / s.low, 1.12) << s.low << "-" << s.high;
}

// With enough runs a side the speed-up's bounds are the interval the
// comparison of two sets uses, which narrows as runs are added with the same
// noise; the range the runs allow only widens.
TEST(Summarise, SpeedUpBoundsNarrowWithMoreRuns) {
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
      std::vector<BuildResult> results = {Result("emberlux-scalar", base),
                                          Result("emberlux-sse2", form)};
      Summarise(results);
      const SpeedUp& s = results[1].fireSpeedUp;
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
  std::vector<BuildResult> results = {Result("emberlux-scalar", base),
                                      Result("emberlux-sse2", form)};
  Summarise(results);
  const SpeedUp& s = results[1].fireSpeedUp;
  EXPECT_LT(s.low, 5.1);
  EXPECT_GT(s.high, 4.9);
  // No narrower than the clock allows: a Fire of 0.18 s a run spreads by
  // about 7.6% from its ticks alone, so 9 rounds give about +-6%.
  EXPECT_LT(s.high / s.low, 1.15);
  EXPECT_GT(s.high / s.low, 1.10);
}

// What presenting costs: the presenting build's run and Blit less its
// twin's of the same kernel, round by round; the table says so.
TEST(Summarise, PresentingCostsPerRoundOverTheTwin) {
  const double drift[] = {1.0, 1.2, 0.8, 1.1, 0.9};
  std::vector<std::vector<double>> twin, flip;
  for (double d : drift) {
    twin.push_back({0.40 * d, 0.10 * d, 0.0});
    flip.push_back({0.40 * d, 0.10 * d, 3.00 * d});
  }
  std::vector<BuildResult> results = {Result("emberlux-mmx", twin),
                                      Result("emberlux-mmx-flip", flip)};
  Summarise(results);
  const BuildResult& b = results[1];
  EXPECT_EQ(results[0].runCost.rounds, 0);  // it does not present
  EXPECT_EQ(b.runCost.rounds, 5);
  EXPECT_NEAR(b.runCost.mean, 3.0, 1e-9);   // the Blit is all the run's difference
  EXPECT_NEAR(b.blitCost.mean, 3.0, 1e-9);
  EXPECT_LT(b.blitCost.low, 3.0);
  EXPECT_GT(b.blitCost.high, 3.0);
  RunContext context;
  context.runs = 5;
  const std::string table = FormatTable(results, context);
  EXPECT_NE(table.find("What presenting costs"), std::string::npos) << table;
  EXPECT_NE(table.find(Format("3000 (%.0f to %.0f)", b.runCost.low * 1000, b.runCost.high * 1000)),
            std::string::npos) << table;
}

// The noise mark tells the clock from the machine. On a quiet machine the
// short stages still vary by up to 15% from the millisecond clock alone
// (AVX2's Fire, 85 ms a run: about 11%), and none of it is marked; the note
// says that more runs help. On a machine whose speed drifts by 8% between
// rounds the marks are there, with the advice for a machine.
TEST(NoiseMark, TheClocksFloorIsNotTheMachines) {
  struct Case {
    const char* machine;
    double drift, jitter;
    double mostMarked, leastMarked;  // share of the sets with any mark, bounds
  } const cases[] = {{"quiet", 0.0, 0.003, 0.05, 0.0}, {"drifting", 0.08, 0.01, 1.0, 0.9}};
  for (const Case& k : cases) {
    std::mt19937_64 random(4242);
    MachineModel model = BusyMachine();  // printed figures: the clock's floor is theirs
    model.drift = k.drift;
    model.jitter = k.jitter;
    model.disturbedShare = 0;
    const int sets = 200;
    int marked = 0, clockBound = 0;
    for (int i = 0; i < sets; ++i) {
      const std::vector<BuildResult> results =
          AsRunnerResults(Printed(SimulatedSet(random, 10, model, EarlierBuilds())));
      marked += AnyNoisy(results);
      clockBound += AnyClockBound(results);
    }
    printf("%s machine, 10 runs: a mark in %d of %d sets; figures varying over 3%% from the "
           "clock alone in %d\n",
           k.machine, marked, sets, clockBound);
    EXPECT_LE(marked, int(k.mostMarked * sets)) << k.machine;
    EXPECT_GE(marked, int(k.leastMarked * sets)) << k.machine;
    if (k.drift == 0) {
      EXPECT_EQ(clockBound, sets);  // AVX2's stages, every time
    }
  }
  // The advice under the table follows the cause.
  std::mt19937_64 random(5);
  MachineModel quiet = BusyMachine();
  quiet.drift = 0, quiet.jitter = 0.003, quiet.disturbedShare = 0;
  RunContext context;
  context.runs = 10;
  const std::string calm = FormatTable(
      AsRunnerResults(Printed(SimulatedSet(random, 10, quiet, EarlierBuilds()))), context);
  EXPECT_NE(calm.find("do so no more than the 1-ms clock"), std::string::npos) << calm;
  EXPECT_EQ(calm.find("quieter CPU"), std::string::npos) << calm;
  MachineModel drifting = quiet;
  drifting.drift = 0.15;
  const std::string busy = FormatTable(
      AsRunnerResults(Printed(SimulatedSet(random, 10, drifting, EarlierBuilds()))), context);
  EXPECT_NE(busy.find("(the machine's share)"), std::string::npos) << busy;
  EXPECT_NE(busy.find("no run was disturbed by steal or time off the CPU: try a quieter CPU"),
            std::string::npos) << busy;
}

// Each round's order is a shuffle of all the builds, the same for the same
// seed and round, and no build holds one place: over many rounds each of
// eight builds comes first about one time in eight.
TEST(RoundOrder, ShuffledPerRoundAndSeeded) {
  std::vector<int> first(8, 0);
  const int rounds = 4000;
  bool anyOtherSeedDiffers = false;
  for (int round = 1; round <= rounds; ++round) {
    const std::vector<int> order = RoundOrder(42, round, 8);
    EXPECT_EQ(order, RoundOrder(42, round, 8));
    std::vector<int> sorted = order;
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(sorted, (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7}));
    ++first[size_t(order[0])];
    anyOtherSeedDiffers |= RoundOrder(43, round, 8) != order;
  }
  EXPECT_TRUE(anyOtherSeedDiffers);
  for (int count : first) EXPECT_NEAR(count, rounds / 8, rounds / 8 / 5) << count;
}

// Three runs each of scalar and MMX, and a presenting build whose one run
// failed: the tables' fixture, summarised.
std::vector<BuildResult> ScalarMmxAndAFailure() {
  std::vector<BuildResult> results = {
      Result("emberlux-scalar", {{0.81, 1.07, 0.01}, {0.83, 1.03, 0.02}, {0.85, 1.05, 0.03}}),
      Result("emberlux-mmx", {{0.41, 0.13, 0.00}, {0.39, 0.11, 0.00}, {0.40, 0.12, 0.00}}),
      Result("emberlux-sse2-flip", {}),
  };
  results[2].failures.push_back("exit status 1");
  Summarise(results);
  return results;
}

// The table read by column: each header's column holds that figure.
TEST(Table, EachColumnHoldsItsFigure) {
  std::vector<BuildResult> results = ScalarMmxAndAFailure();
  RunContext context;
  context.runs = 3;
  context.display = "a made-up display";
  context.placement = "CPU 7, for every build";
  const std::vector<std::string> lines = Lines(FormatTable(results, context));

  size_t header = 0;
  while (header < lines.size() && lines[header].rfind("build ", 0) != 0) ++header;
  ASSERT_LT(header + 4, lines.size());
  EXPECT_NE(lines[0].find("3 runs of each build, on a made-up display"), std::string::npos);
  EXPECT_EQ(lines[1], "Placement: CPU 7, for every build");
  // The cell under a header: the first word of `row` between the end of the
  // column before and the end of this header (figures are aligned right).
  auto cell = [&](const std::string& row, const std::string& name, size_t headerLine) {
    const std::string& head = lines[headerLine];
    const size_t end = head.find(name) + name.size();
    size_t previous = head.find_last_not_of(' ', head.find(name) - 1) + 1;
    std::stringstream words(row.substr(previous, end - previous));
    std::string first;
    words >> first;
    return first;
  };
  // Every figure of both builds' rows, read back under its header: the
  // medians in ms a run (run 1990 = 810 + 1070 + 10 + 100 of the middle run; fps
  // 10000 over each run, rounded, then the median), and the speeds over the
  // scalar build (0.83 / 0.40 and 1.05 / 0.12) with their 95% intervals, as
  // at a glance.
  struct Row {
    std::string line;
    std::vector<std::pair<std::string, std::string>> cells;  // header, figure
    std::string speeds;  // the two speed columns at the end of the row
  } const rows[] = {
      {lines[header + 2],
       {{"run ms", "1990"}, {"fps", "5025"}, {"fire ms", "830"}, {"zoom ms", "1050"},
        {"blit ms", "20"}, {"rest ms", "100"}},
       "             1.0x             1.0x"},
      {lines[header + 3],
       {{"run ms", "620"}, {"fps", "16129"}, {"fire ms", "400"}, {"zoom ms", "120"},
        {"blit ms", "0"}, {"rest ms", "100"}},
       "   2.1x (1.7-2.5)  8.8x (6.8-11.2)"},
  };
  for (const Row& r : rows) {
    for (const auto& c : r.cells) EXPECT_EQ(cell(r.line, c.first, header), c.second) << c.first << " in\n" << r.line;
    EXPECT_EQ(r.line.substr(r.line.size() - r.speeds.size()), r.speeds) << r.line;  // fire, then zoom
  }
  const std::string mmx = lines[header + 3], flip = lines[header + 4];
  // Deviation 0.01 over 0.12, no more than the clock gives a Zoom of 0.12 s
  // (about 9%): unmarked. The run's 3.2% over three runs could be a machine
  // share under 3%: unmarked too (the marks are NoiseMark's).
  EXPECT_NE(mmx.find(" 120   8%  "), std::string::npos) << mmx;
  EXPECT_NE(mmx.find(" 620   3%  "), std::string::npos) << mmx;
  EXPECT_NE(flip.find("failed"), std::string::npos) << flip;
  bool noisyLine = false, clockLine = false;
  size_t spreadHeader = 0;
  for (size_t i = 0; i < lines.size(); ++i) {
    noisyLine |= lines[i].rfind("*: the runs vary by over 3% more than the clock", 0) == 0;
    clockLine |= lines[i].rfind("unmarked figures that vary by over 3% do so no more than", 0) == 0;
    if (lines[i].rfind("Spread, min to max", 0) == 0) spreadHeader = i + 1;
  }
  EXPECT_FALSE(noisyLine);
  EXPECT_TRUE(clockLine);
  // The spread block, every range under its header: the speeds' bounds are
  // the 95% interval of the three per-round ratios (fire 0.81 / 0.41,
  // 0.83 / 0.39, 0.85 / 0.40), widened to what the clock allows: at 0.40 s
  // a run the Fire spreads by about 5% from the ticks alone.
  ASSERT_GT(spreadHeader, 0u);
  ASSERT_LT(spreadHeader + 2, lines.size());
  const Row spreadRows[] = {
      {lines[spreadHeader + 1],
       {{"run ms", "1980-2030"}, {"fps", "4926-5051"}, {"fire ms", "810-850"},
        {"zoom ms", "1030-1070"}, {"blit ms", "10-30"}, {"fire speed", "1.0-1.0x"},
        {"zoom speed", "1.0-1.0x"}},
       ""},
      {lines[spreadHeader + 2],
       {{"run ms", "600-640"}, {"fps", "15625-16667"}, {"fire ms", "390-410"},
        {"zoom ms", "110-130"}, {"blit ms", "0-0"}, {"fire speed", "1.7-2.5x"},
        {"zoom speed", "6.8-11.2x"}},
       ""},
  };
  // A range has no blank in it and ends where its header ends.
  auto range = [&](const std::string& row, const std::string& name) {
    const std::string& head = lines[spreadHeader];
    const size_t end = head.find(name) + name.size();
    if (end > row.size()) return std::string();
    const size_t start = row.rfind(' ', end - 1) + 1;
    return row.substr(start, end - start);
  };
  for (const Row& r : spreadRows)
    for (const auto& c : r.cells)
      EXPECT_EQ(range(r.line, c.first), c.second) << c.first << " in\n" << r.line;
}

// The Markdown file's tables as a renderer reads them: every row, the
// delimiter row under the header too, as wide as the header.
TEST(Table, MarkdownRowsAsWideAsTheirHeader) {
  std::vector<BuildResult> results = ScalarMmxAndAFailure();
  RunContext context;
  context.runs = 3;
  context.display = "a made-up | display";
  const std::string markdown = FormatMarkdown(results, context);
  const std::vector<MarkdownTableShape> tables = MarkdownTables(markdown);
  ASSERT_EQ(tables.size(), 2u) << markdown;  // the figures and their spread
  for (const MarkdownTableShape& t : tables) {
    EXPECT_GE(t.lines.size(), 4u) << t.lines[0];  // a head, a delimiter row and the builds
    EXPECT_EQ(MarkdownShapeFault(t), "") << markdown;
  }
  EXPECT_EQ(tables[0].cells[0], 13u) << tables[0].lines[0];  // with the note column
}

// The runner's chart read back: a file of its own, each bar's title naming
// its build, stage and median, and its length in proportion to that median,
// the same scale for all.
TEST(Chart, EachBarShowsItsStage) {
  std::vector<BuildResult> results = {
      Result("emberlux-scalar", {{0.81, 1.07, 0.01}, {0.83, 1.03, 0.02}, {0.85, 1.05, 0.03}}),
      Result("emberlux-sse2-flip", {{0.20, 0.06, 3.10}, {0.21, 0.07, 3.30}, {0.19, 0.05, 3.20}}),
  };
  Summarise(results);
  const std::string svg = StageChartFile(CurrentSet(results));
  EXPECT_EQ(svg.rfind("<svg xmlns=\"http://www.w3.org/2000/svg\" width=\"", 0), 0u) << svg;
  EXPECT_NE(svg.find("<style>"), std::string::npos) << "styled inside itself";
  EXPECT_EQ(svg.substr(svg.size() - 7), "</svg>\n");
  const struct {
    std::string title;
    double seconds;
  } bars[] = {
      {"scalar, Fire: median 0.83 s of 3 runs", 0.83},
      {"scalar, Zoom: median 1.05 s of 3 runs", 1.05},
      {"scalar, Blit: median 0.02 s of 3 runs", 0.02},
      {"sse2-flip, Fire: median 0.20 s of 3 runs", 0.20},
      {"sse2-flip, Zoom: median 0.06 s of 3 runs", 0.06},
      {"sse2-flip, Blit: median 3.20 s of 3 runs", 3.20},
  };
  // The length of the bar whose title this is.
  auto length = [&](const std::string& title) {
    const size_t at = svg.find("<title>" + title + "</title>");
    if (at == std::string::npos) return -1.0;
    return atof(svg.c_str() + svg.find("width=\"", svg.rfind("<rect ", at)) + 7);
  };
  const double scale = length(bars[5].title) / bars[5].seconds;  // units per second
  ASSERT_GT(scale, 0) << svg;
  for (const auto& bar : bars) {
    SCOPED_TRACE(bar.title);
    const double l = length(bar.title);
    ASSERT_GE(l, 0) << "no such bar in\n" << svg;
    EXPECT_NEAR(l, std::max(0.5, bar.seconds * scale), 0.06);  // lengths carry one decimal
  }
}

}  // namespace

// The text helpers every message goes through: Format is not cut at any
// buffer's size, and OneLine quotes a program's output on one short line.
TEST(Text, FormatAndOneLine) {
  const std::string long5000(5000, 'x');
  EXPECT_EQ(Format("[%s] %d", long5000.c_str(), 7), "[" + long5000 + "] 7");
  EXPECT_EQ(Format("%s", ""), "");
  struct Case {
    std::string text;
    size_t limit;
    std::string line;
  } const cases[] = {
      {"one\ntwo\n", 200, "one | two"},
      {"\x1b[31mred\x1b[0m", 200, "red"},  // escape sequences dropped whole
      {"abcdefghij", 6, "abc..."},
      {"", 200, ""},
  };
  for (const Case& c : cases) EXPECT_EQ(OneLine(c.text, c.limit), c.line) << c.text;
  EXPECT_EQ(UpperCase("avx2"), "AVX2");
}

namespace {

// The runner's glance and the report's glance of the runner's results file
// read back: the same builds' rows and the same headline, with five runs a
// side and with three.
TEST(Glance, TheRunnerAndTheReportAgree) {
  for (const int runs : {5, 3}) {
    std::vector<std::vector<double>> base, form, flipBase, flip;
    for (int r = 0; r < runs; ++r) {
      base.push_back({0.90 + 0.01 * r, 1.10 - 0.02 * r, 0.0});
      form.push_back({0.18 + 0.003 * (r % 3), 0.07 + 0.001 * r, 0.0});
      flipBase.push_back({0.95 + 0.02 * (r % 2), 1.12, 3.3 + 0.01 * r});
      flip.push_back({0.20 - 0.004 * r, 0.08, 3.2 + 0.02 * r});
    }
    std::vector<BuildResult> results = {Result("emberlux-scalar", base),
                                        Result("emberlux-sse2", form),
                                        Result("emberlux-scalar-flip", flipBase),
                                        Result("emberlux-sse2-flip", flip)};
    Summarise(results);
    RunContext context;
    context.runs = runs;
    context.display = "Xvfb :9";
    const Glance runner = GlanceOfRuns(results, context);
    ResultSet set;
    std::string error;
    ASSERT_TRUE(ParseResults(FormatJson(results, context), "r.json", set, error)) << error;
    const Glance report = GlanceOf(set);
    EXPECT_EQ(HeadlineLines(runner), HeadlineLines(report)) << runs << " runs";
    ASSERT_EQ(runner.builds.size(), report.builds.size());
    for (size_t i = 0; i < runner.builds.size(); ++i) {
      const GlanceBuild &a = runner.builds[i], &b = report.builds[i];
      EXPECT_EQ(a.name, b.name);
      // The rest as the full table has it: rounded as its two figures are.
      EXPECT_EQ(a.rest.median, results[i].uncovered.median) << a.name;
      EXPECT_EQ(b.rest.median, results[i].uncovered.median) << a.name;
      for (auto [x, y] : {std::pair{a.run.median, b.run.median}, {a.fire.median, b.fire.median},
                          {a.zoom.median, b.zoom.median}, {a.blit.median, b.blit.median},
                          {a.fireSpeed.median, b.fireSpeed.median},
                          {a.fireSpeed.low, b.fireSpeed.low}, {a.fireSpeed.high, b.fireSpeed.high},
                          {a.zoomSpeed.low, b.zoomSpeed.low}, {a.zoomSpeed.high, b.zoomSpeed.high}})
        EXPECT_NEAR(x, y, 1e-9) << a.name << " at " << runs << " runs";
      EXPECT_EQ(a.fireSpeed.interval, b.fireSpeed.interval) << a.name;
    }
  }
}

// The glance's note on --wide says only what the full table shows for these
// runs: how much the runs vary, the speed-ups' bounds and the machine's part
// from two runs on; with one run none of them, the machine's part only for a
// run it disturbed. The note on the columns says no median or mean of one run.
TEST(Glance, ItsNotesSpeakOfWhatTheViewsShowForTheRuns) {
  struct Case {
    int runs;
    bool disturbed;
    const char* wideNote;
  };
  const Case cases[] = {
      {1, false, "--wide: the full table, with each build's kernel, fire sources and frames a "
                 "second."},
      {1, true, "--wide: the full table, with each build's kernel, fire sources and frames a "
                "second, and the machine's part in each build's run."},
      {2, false, "--wide: every figure with how much its runs vary, the speed-ups' bounds and the "
                 "machine's part in each build's runs."},
      {3, false, "--wide: every figure with how much its runs vary, the speed-ups' bounds and the "
                 "machine's part in each build's runs."},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(std::to_string(k.runs) + (k.disturbed ? " runs, one disturbed" : " runs"));
    std::vector<std::vector<double>> base, form;
    for (int r = 0; r < k.runs; ++r) {
      base.push_back({0.90 + 0.01 * r, 1.10 - 0.02 * r, 0.0});
      form.push_back({0.18 + 0.003 * r, 0.07 + 0.001 * r, 0.0});
    }
    std::vector<BuildResult> results = {Result("emberlux-scalar", base),
                                        Result("emberlux-sse2", form)};
    for (BuildResult& b : results)
      for (const ParsedReport& run : b.runs) {
        RunMeasures m;
        m.wallSeconds = run.executionSeconds + 0.01;
        m.cpuSeconds = run.executionSeconds;
        m.stealSeconds = k.disturbed && &b == &results[1] ? 0.2 * run.executionSeconds : 0;
        m.involuntarySwitches = 3;
        b.measures.push_back(m);
      }
    Summarise(results);
    RunContext context;
    context.runs = k.runs;
    const Glance g = GlanceOfRuns(results, context);
    ASSERT_FALSE(g.notes.empty());
    EXPECT_EQ(g.notes.back(), k.wideNote);
    // Each thing the note names, the full table has.
    const std::string wide = FormatTable(results, context);
    const bool vary = g.notes.back().find("how much its runs vary") != std::string::npos;
    EXPECT_EQ(vary, wide.find("Spread, min to max") != std::string::npos ||
                        wide.find("standard deviation / mean") != std::string::npos)
        << wide;
    EXPECT_EQ(g.notes.back().find("machine's part") != std::string::npos,
              wide.find("The machine during the runs") != std::string::npos)
        << wide;
    const std::string text = FormatGlance(results, context, 80);
    EXPECT_EQ(text.find("the median of the runs") == std::string::npos, k.runs == 1) << text;
    EXPECT_EQ(text.find("per-round ratios") == std::string::npos, k.runs == 1) << text;
  }
}

// The glance marks the figures the full table marks: each one whose runs
// vary by more than the clock's floor and the machine's share allow.
TEST(Glance, MarksTheFiguresTheTableMarks) {
  std::vector<std::vector<double>> noisy, quiet;
  for (int r = 0; r < 5; ++r) {
    noisy.push_back({0.90 * (1 + 0.3 * (r % 2)), 1.10, 0.0});  // Fire by 30% up and down
    quiet.push_back({0.20, 0.07, 0.0});
  }
  std::vector<BuildResult> results = {Result("emberlux-scalar", noisy),
                                      Result("emberlux-sse2", quiet)};
  Summarise(results);
  ASSERT_TRUE(results[0].fire.Noisy());
  ASSERT_FALSE(results[1].fire.Noisy());
  RunContext context;
  context.runs = 5;
  const Glance g = GlanceOfRuns(results, context);
  for (size_t i = 0; i < results.size(); ++i) {
    const BuildResult& b = results[i];
    const GlanceBuild& shown = g.builds[i];
    EXPECT_EQ(shown.run.noisy, b.execution.Noisy()) << b.info.name;
    EXPECT_EQ(shown.fire.noisy, b.fire.Noisy()) << b.info.name;
    EXPECT_EQ(shown.zoom.noisy, b.zoom.Noisy()) << b.info.name;
    EXPECT_EQ(shown.blit.noisy, b.blit.Noisy()) << b.info.name;
    EXPECT_EQ(shown.rest.noisy, b.uncovered.Noisy()) << b.info.name;
  }
  const std::string text = GlanceText(g, 80);
  EXPECT_NE(text.find(Format("%.0f*", results[0].fire.median * 1000)), std::string::npos) << text;
}

// A build that did not run is refused when the processor lacks what it needs
// (a made-up need that no processor offers), failed when its runs failed,
// and not run when the runner was stopped before its turn.
TEST(Glance, RefusedByTheProcessorOrFailed) {
  std::vector<BuildResult> results = {Result("emberlux-scalar", {{0.9, 1.1, 0}}),
                                      Result("emberlux-sse2", {}), Result("emberlux-avx2", {}),
                                      Result("emberlux-mmx", {})};
  results[1].failures = {"exit status 1"};
  results[2].info.needs = "none-such";
  Summarise(results);
  EXPECT_EQ(RefusedFor(results[1]), "");
  EXPECT_EQ(RefusedFor(results[2]), "NONE-SUCH");
  RunContext context;
  context.runs = 1;
  const Glance g = GlanceOfRuns(results, context);
  EXPECT_EQ(CaveatWords(g.builds[1], g), "failed");
  EXPECT_EQ(CaveatWords(g.builds[2], g), "refused");
  EXPECT_EQ(CaveatWords(g.builds[3], g), "not run");
  const std::string notes = GlanceText(g, 100);
  EXPECT_NE(notes.find("failed: every run of sse2 failed"), std::string::npos) << notes;
  EXPECT_NE(notes.find("not run: the runner was stopped before mmx ran"), std::string::npos)
      << notes;
  EXPECT_EQ(notes.find("every run of mmx"), std::string::npos) << notes;
  // A build whose need the processor offers, failed, is failed: AVX2, on an
  // x86 processor whose /proc/cpuinfo lists it (under an emulator of another
  // processor the file is the host's, so the processor is asked as well).
  if (!ProcessorHas("avx2"))
    GTEST_SKIP() << "this processor has no AVX2 (an x86 one whose /proc/cpuinfo lists it), so "
                    "no need it offers to try";
  results[2].info.needs = "avx2";
  EXPECT_EQ(RefusedFor(results[2]), "");
}

}  // namespace

// A plan's figures that did not get there: the full table names each on a
// line of its own; the glance, one paragraph, names two one after the other,
// and of more, how many, the nearest and the widest.
TEST(PlanNotes, TheGlanceCountsWhatTheFullTableNames) {
  RunContext c;
  c.precision = 0.03;
  c.complete = true;
  c.roundsDone = 7;
  const ShortFigure sse2{"emberlux-sse2 fire speed-up", 0.098, 50},
      avx2{"emberlux-avx2 fire speed-up", 0.747, 1500}, mmx{"emberlux-mmx zoom speed-up", 0.2, 300};
  auto note = [&](bool wide) {
    for (const std::string& n : NoiseAndPlanNotes({}, c, wide))
      if (n.rfind("precision", 0) == 0) return n;
    return std::string();
  };
  c.shortFigures = {sse2, avx2};
  EXPECT_EQ(note(false),
            "precision +-3% not reached in the time for: emberlux-sse2 fire speed-up +-9.8%, "
            "about 50 rounds would reach it; emberlux-avx2 fire speed-up +-74.7%, over 1000 rounds "
            "would be needed");
  c.shortFigures = {sse2, avx2, mmx};
  EXPECT_EQ(note(false),
            "precision +-3% not reached in the time for: 3 figures, from emberlux-sse2 fire "
            "speed-up +-9.8%, about 50 rounds would reach it, to emberlux-avx2 fire speed-up +-74.7%, "
            "over 1000 rounds would be needed (--wide names each)");
  EXPECT_EQ(note(true),
            "precision +-3% not reached in the time for:\n"
            "  emberlux-sse2 fire speed-up +-9.8%, about 50 rounds would reach it\n"
            "  emberlux-avx2 fire speed-up +-74.7%, over 1000 rounds would be needed\n"
            "  emberlux-mmx zoom speed-up +-20.0%, about 300 rounds would reach it");
  c.shortFigures.clear();
  EXPECT_EQ(note(false), "precision: every interval within +-3% after 7 rounds");
}

namespace {

// The same runs with their unrounded totals (the printed seconds' very
// values, in ns): the build's figures are then the totals, with no clock's
// floor.
BuildResult WithTotals(BuildResult b) {
  for (ParsedReport& r : b.runs) {
    RunFigures& f = r.figures;
    f.runNs = f.execution * 1e9, f.fireNs = f.fire * 1e9, f.zoomNs = f.zoom * 1e9;
    f.blitNs = f.blit * 1e9, f.frames = 10000;
  }
  return b;
}

// A short stage whose runs spread by 6%: with printed figures the clock's
// floor can explain it (the note says so, unmarked); with the totals nothing
// but the machine can, and the speed-up's interval is the runs' own, narrower
// than the floor allows the printed ones.
TEST(Summarise, UnroundedTotalsHaveNoClocksFloor) {
  const std::vector<std::vector<double>> scalar = {{0.50, 0.40, 0}, {0.51, 0.41, 0},
                                                   {0.49, 0.40, 0}, {0.50, 0.39, 0}},
                                         sse2 = {{0.10, 0.03, 0}, {0.104, 0.032, 0},
                                                 {0.096, 0.028, 0}, {0.10, 0.031, 0}};
  std::vector<BuildResult> printed = {Result("emberlux-scalar", scalar),
                                      Result("emberlux-sse2", sse2)};
  std::vector<BuildResult> unrounded = {WithTotals(printed[0]), WithTotals(printed[1])};
  Summarise(printed);
  Summarise(unrounded);
  EXPECT_FALSE(Unrounded(printed[1]));
  EXPECT_TRUE(Unrounded(unrounded[1]));
  EXPECT_GT(printed[1].zoom.floorShare, 0);
  EXPECT_EQ(unrounded[1].zoom.floorShare, 0);
  EXPECT_TRUE(AnyClockBound(printed));
  EXPECT_FALSE(AnyClockBound(unrounded));
  const SpeedUp& p = printed[1].fireSpeedUp;
  const SpeedUp& u = unrounded[1].fireSpeedUp;
  ASSERT_TRUE(p.interval && u.interval);
  EXPECT_NEAR(p.median, u.median, 1e-12);  // the same runs: the same ratios
  EXPECT_LT(u.high - u.low, (p.high - p.low) / 2);
}

}  // namespace
