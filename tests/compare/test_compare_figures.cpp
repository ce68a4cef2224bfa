// The comparison's figures on made-up runs: medians and spreads, the noise
// marks, the speed-ups with their base and range, which column of the table
// holds which figure, and the rank test behind --baseline.
#include <gtest/gtest.h>

#include <deque>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "compare_figures.h"
#include "compare_output.h"
#include "rank_test.h"
#include "run_context.h"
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

TEST(Summarise, MarksRunsThatVaryByOverThreePercentFromThreeRuns) {
  struct Case {
    std::vector<double> values;
    double cv;
    bool noisy;
  } cases[] = {
      {{0.98, 1.00, 1.02}, 0.02, false},
      {{0.96, 1.00, 1.04}, 0.04, true},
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
  // Quiet: 1% noise is hardly ever marked.
  EXPECT_LT(markedShare(0.01, 3), 0.01);
  // Under the threshold: fewer marks at 9 runs than at 3, and few at either.
  const double under3 = markedShare(0.02, 3), under9 = markedShare(0.02, 9);
  EXPECT_LT(under9, under3);
  EXPECT_LT(under3, 0.2);
  EXPECT_LT(under9, 0.05);
  // Over it: 5% noise is marked mostly at 3 runs and nearly always at 9.
  const double over3 = markedShare(0.05, 3), over9 = markedShare(0.05, 9);
  EXPECT_GT(over3, 0.5);
  EXPECT_GT(over9, 0.9);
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
    b.runs.push_back(report);
    b.wallSeconds.push_back(report.executionSeconds + 0.2);
  }
  return b;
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
  const BuildResult& sse2 = results[1];
  EXPECT_DOUBLE_EQ(sse2.fireSpeedUp.median, 0.82 / 0.20);
  EXPECT_DOUBLE_EQ(sse2.fireSpeedUp.low, 0.80 / 0.21);   // the base's fastest over the slowest
  EXPECT_DOUBLE_EQ(sse2.fireSpeedUp.high, 0.84 / 0.16);  // and the other way round
  EXPECT_DOUBLE_EQ(sse2.zoomSpeedUp.median, 1.05 / 0.06);
  EXPECT_DOUBLE_EQ(results[0].fireSpeedUp.median, 1);
  EXPECT_DOUBLE_EQ(results[0].fireSpeedUp.low, 1);
  // The presenting build is measured against the presenting scalar build,
  // and on the other SDL 1.2 against that one's.
  EXPECT_DOUBLE_EQ(results[3].fireSpeedUp.median, 4.0);
  EXPECT_DOUBLE_EQ(results[3].zoomSpeedUp.median, 20.0);
  EXPECT_DOUBLE_EQ(results[5].fireSpeedUp.median, 8.0);
  EXPECT_DOUBLE_EQ(results[5].zoomSpeedUp.median, 10.0);
}

// The table read by column: each header's column holds that figure.
TEST(Table, EachColumnHoldsItsFigure) {
  std::vector<BuildResult> results = {
      Result("emberlux-scalar", {{0.81, 1.07, 0.01}, {0.83, 1.03, 0.02}, {0.85, 1.05, 0.03}}),
      Result("emberlux-mmx", {{0.41, 0.13, 0.00}, {0.39, 0.11, 0.00}, {0.40, 0.12, 0.00}}),
      Result("emberlux-sse2-flip", {}),
  };
  results[2].failures.push_back("exit status 1");
  Summarise(results);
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
  const std::string scalar = lines[header + 2], mmx = lines[header + 3], flip = lines[header + 4];
  EXPECT_EQ(cell(scalar, "fire s", header), "0.83") << scalar;
  EXPECT_EQ(cell(scalar, "zoom s", header), "1.05") << scalar;
  EXPECT_EQ(cell(scalar, "blit s", header), "0.02") << scalar;
  EXPECT_EQ(cell(mmx, "fire s", header), "0.40") << mmx;
  EXPECT_EQ(cell(mmx, "zoom s", header), "0.12") << mmx;
  EXPECT_EQ(cell(mmx, "run s", header), "0.62") << mmx;
  EXPECT_EQ(cell(mmx, "rest s", header), "0.10") << mmx;  // the run less its three stages
  EXPECT_EQ(mmx.substr(mmx.size() - 12), " 2.1x   8.8x") << mmx;  // fire, then zoom
  EXPECT_NE(mmx.find(" 0.12   8%*"), std::string::npos) << mmx;   // deviation 0.01 over 0.12
  EXPECT_NE(flip.find("failed"), std::string::npos) << flip;
  bool noisyLine = false, spreadBlock = false;
  for (const std::string& line : lines) {
    noisyLine |= line.rfind("*: the runs vary by over 3%", 0) == 0;
    spreadBlock |= line.rfind("emberlux-mmx ", 0) == 0 && line.find("0.39-0.41") != std::string::npos &&
                   line.find("2.0-2.2x") != std::string::npos;
  }
  EXPECT_TRUE(noisyLine);
  EXPECT_TRUE(spreadBlock);
}

TEST(RankTest, MannWhitney) {
  const std::vector<double> low = {1, 2, 3, 4, 5}, high = {6, 7, 8, 9, 10};
  // Complete separation of five against five: U = 0, z = 12 / sqrt(25 * 11 / 12).
  EXPECT_NEAR(MannWhitneyP(low, high), 0.01219, 0.0001);
  EXPECT_NEAR(MannWhitneyP(high, low), 0.01219, 0.0001);
  // Interleaved: U = 10, nowhere near a difference.
  EXPECT_NEAR(MannWhitneyP({1, 3, 5, 7, 9}, {2, 4, 6, 8, 10}), 0.6761, 0.0001);
  EXPECT_DOUBLE_EQ(MannWhitneyP({0.8, 0.8, 0.8}, {0.8, 0.8, 0.8}), 1.0);
  // Ties shrink the variance: still separated, a smaller p than without.
  EXPECT_LT(MannWhitneyP({1, 1, 1, 2, 2}, {3, 3, 4, 4, 4}), 0.0122);
}

}  // namespace
