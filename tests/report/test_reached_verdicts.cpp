// A verdict that can be reached at the run counts the runner uses: a real
// set of eight builds, five rounds (fixtures/compare-v3-eight-builds.json,
// made by the runner), against the same set with every time doubled: every
// row of times is called slower, by emberlux-report and by the runner's
// --baseline alike, and the output names the method.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kReportTool = std::string(EMBERLUX_BIN_DIR) + "/emberlux-report";
const std::string kCompareTool = std::string(EMBERLUX_BIN_DIR) + "/emberlux-compare";
const std::string kEight = std::string(EMBERLUX_FIXTURES) + "/compare-v3-eight-builds.json";

// The file with every time multiplied by `factor` (to the report's 0.01 s),
// started later: another set.
json Scaled(json j, double factor) {
  j["context"]["startTime"] = "2099-01-01T00:00:00Z";
  for (json& b : j["builds"])
    for (json& r : b["runs"]) {
      for (const char* key :
           {"executionSeconds", "fireSeconds", "zoomSeconds", "blitSeconds", "stageSeconds"})
        r[key] = std::round(r[key].get<double>() * factor * 100) / 100;
      r["wallSeconds"] = r["wallSeconds"].get<double>() * factor;
      r["framesPerSecond"] = std::floor(10000 / r["executionSeconds"].get<double>());
    }
  return j;
}

// The rows of the first table of a comparison (the times), from the line
// after its head to the blank line.
std::vector<std::string> TimeRows(const std::string& out, const std::string& after) {
  std::vector<std::string> rows;
  const std::vector<std::string> lines = Lines(out.substr(out.find(after)));
  size_t i = 0;
  while (i < lines.size() && lines[i].rfind("build ", 0) != 0) ++i;
  for (++i; i < lines.size() && !lines[i].empty() && lines[i].rfind("verdict:", 0) != 0; ++i)
    rows.push_back(lines[i]);
  return rows;
}

TEST(ReachedVerdicts, EveryTimeDoubledIsCalledSlowerByTheReport) {
  const std::string dir = UniqueFolder("verdicts-report");
  std::ofstream(dir + "/doubled.json") << Scaled(json::parse(Slurp(kEight)), 2).dump(1);
  const ProcessResult run = RunProcess(kReportTool, {"--wide", kEight, dir + "/doubled.json"}, {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> rows = TimeRows(run.out, " against ");
  int slower = 0, zeros = 0;
  for (const std::string& row : rows) {
    if (row.find("0.00 s on both sides") != std::string::npos) {
      ++zeros;
      continue;
    }
    EXPECT_NE(row.find(" 2.00 "), std::string::npos) << row;
    EXPECT_NE(row.find("slower by "), std::string::npos) << row;
    slower += row.find("slower by ") != std::string::npos;
  }
  EXPECT_EQ(slower, 28) << run.out;  // 8 builds x run, Fire, Zoom; 4 presenting x Blit
  EXPECT_EQ(zeros, 4);
  EXPECT_NE(run.out.find("Welch's t test on the logs of the times"), std::string::npos);
  // And the other way round (the later set every time halved): faster.
  std::ofstream(dir + "/halved.json") << Scaled(json::parse(Slurp(kEight)), 0.5).dump(1);
  const ProcessResult back =
      RunProcess(kReportTool, {"--wide", kEight, dir + "/halved.json"}, {});
  ASSERT_EQ(back.exitStatus, 0) << back.err;
  int faster = 0;
  for (const std::string& row : TimeRows(back.out, " against "))
    faster += row.find("faster by ") != std::string::npos;
  EXPECT_EQ(faster, 28) << back.out;
}

// The runner against a baseline in which every time is half of what its
// stand-ins print: every row slower.
TEST(ReachedVerdicts, EveryTimeDoubledIsCalledSlowerByTheBaseline) {
  const std::string dir = UniqueFolder("verdicts-baseline");
  const std::vector<std::string> builds = {"emberlux-scalar", "emberlux-mmx", "emberlux-sse2",
                                           "emberlux-avx2", "emberlux-scalar-flip",
                                           "emberlux-mmx-flip", "emberlux-sse2-flip",
                                           "emberlux-avx2-flip"};
  std::string only;
  for (const std::string& b : builds) {
    const bool flip = b.find("-flip") != std::string::npos;
    StandIn(dir, b, "", MadeUpReport(Known(b), 0.40, 0.20, 0.10, flip ? 0.06 : 0.0));
    only += (only.empty() ? "" : ",") + b;
  }
  const ProcessResult first = RunProcess(
      kCompareTool, {"--dummy", "--bin", dir, "--only", only, "--runs", "5", "--json",
                     dir + "/now.json"}, {});
  ASSERT_EQ(first.exitStatus, 0) << first.err;
  std::ofstream(dir + "/half.json") << Scaled(json::parse(Slurp(dir + "/now.json")), 0.5).dump(1);
  const ProcessResult second = RunProcess(
      kCompareTool, {"--wide", "--dummy", "--bin", dir, "--only", only, "--runs", "5",
                     "--baseline", dir + "/half.json"}, {});
  ASSERT_EQ(second.exitStatus, 0) << second.err;
  const std::vector<std::string> rows = TimeRows(second.out, "Against the baseline");
  int slower = 0;
  for (const std::string& row : rows) {
    if (row.find("0.00 s on both sides") != std::string::npos) continue;
    EXPECT_NE(row.find("slower by "), std::string::npos) << row;
    slower += row.find("slower by ") != std::string::npos;
  }
  EXPECT_EQ(slower, 28) << second.out;
}

}  // namespace
