// The comparison's figures on made-up runs: medians and spreads, the noise
// marks, the speed-ups with their base and range, which column of the table
// holds which figure.
#include <gtest/gtest.h>

#include <deque>
#include <sstream>
#include <string>
#include <vector>

#include "compare_figures.h"
#include "compare_output.h"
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

TEST(Summarise, MarksSpreadsOverFivePercentFromThreeRuns) {
  struct Case {
    std::vector<double> values;
    bool noisy;
  } cases[] = {
      {{1.00, 1.05, 1.02}, false},  // exactly 5%: not over it
      {{1.00, 1.06, 1.02}, true},
      {{1.00, 1.20}, false},        // two runs say too little to mark
      {{0.00, 0.00, 0.01}, false},  // a median of 0 has no share to be over
  };
  for (const Case& c : cases) EXPECT_EQ(Summarise(c.values).Noisy(), c.noisy) << c.values[1];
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
    report.executionSeconds = r[0] + r[1] + r[2] + 0.1;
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
  EXPECT_EQ(mmx.substr(mmx.size() - 12), " 2.1x   8.8x") << mmx;  // fire, then zoom
  EXPECT_NE(mmx.find(" 0.12  17%*"), std::string::npos) << mmx;   // (0.13 - 0.11) / 0.12
  EXPECT_NE(flip.find("failed"), std::string::npos) << flip;
  bool noisyLine = false, spreadBlock = false;
  for (const std::string& line : lines) {
    noisyLine |= line.rfind("*: spread over 5% of the median", 0) == 0;
    spreadBlock |= line.rfind("emberlux-mmx ", 0) == 0 && line.find("0.39-0.41") != std::string::npos &&
                   line.find("2.0-2.2x") != std::string::npos;
  }
  EXPECT_TRUE(noisyLine);
  EXPECT_TRUE(spreadBlock);
}

}  // namespace
