// Sets with unrounded totals compared end to end by emberlux-report: a real
// set of the ten x86-64 builds, six rounds with their totals
// (fixtures/compare-v4-ten-builds.json, made by the runner on a quiet CPU),
// against copies of itself: unchanged, nothing is called; with SSE2's Fire
// 3% slower in its totals alone, SSE2's Fire speed-up alone is; without the totals (as an earlier version wrote it), both sides are
// compared on the printed figures, and the output says so.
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
const std::string kTen = std::string(EMBERLUX_FIXTURES) + "/compare-v4-ten-builds.json";

// The set again, started later: another set of the same machine.
json Later(json j) {
  j["context"]["startTime"] = "2099-01-01T00:00:00Z";
  return j;
}

// The rows called in the comparison, each "build figure".
std::vector<std::string> CalledRows(const std::string& out) {
  std::vector<std::string> called;
  std::string build;
  for (const std::string& line : Lines(out)) {
    if (line.find(" slower by ") == std::string::npos &&
        line.find(" faster by ") == std::string::npos &&
        line.find("buys more by ") == std::string::npos &&
        line.find("buys less by ") == std::string::npos)
      continue;
    std::vector<std::string> words;
    for (size_t at = 0; at < line.size();) {
      const size_t start = line.find_first_not_of(' ', at);
      if (start == std::string::npos) break;
      const size_t end = line.find("  ", start);
      words.push_back(line.substr(start, end == std::string::npos ? end : end - start));
      at = end;
    }
    // A build's first row names it; the rows after leave it out.
    const bool named = line[0] != ' ';
    if (named) build = words[0];
    called.push_back(build + " " + words[named ? 2 : 0]);
  }
  return called;
}

std::string Write(const std::string& dir, const std::string& name, const json& j) {
  const std::string path = dir + "/" + name;
  std::ofstream(path) << j.dump(1);
  return path;
}

TEST(UnroundedSets, ACopyOfItselfCallsNothing) {
  const std::string dir = UniqueFolder("unrounded-copy");
  const std::string copy = Write(dir, "copy.json", Later(json::parse(Slurp(kTen))));
  const ProcessResult run = RunProcess(kReportTool, {"--wide", kTen, copy}, {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ASSERT_NE(run.out.find(" against "), std::string::npos) << run.out;
  EXPECT_EQ(CalledRows(run.out), std::vector<std::string>()) << run.out;
  EXPECT_EQ(run.out.find("compared on the printed figures"), std::string::npos) << run.out;
}

// The row of SSE2's Fire times shows the 3%, but does not call it at six
// rounds: a time between two sets carries the machine's level, which is no
// surer than one round's (a machine that wanders between sets must not be
// called changed), and says that the speed-ups cancel it; the speed-up does.
TEST(UnroundedSets, SseFireThreePercentSlowerIsCalledInItsSpeedUpAlone) {
  const std::string dir = UniqueFolder("unrounded-slower");
  json slower = Later(json::parse(Slurp(kTen)));
  for (json& b : slower["builds"])
    if (b["name"] == "emberlux-sse2")
      for (json& r : b["runs"]) r["fireNs"] = std::llround(r["fireNs"].get<double>() * 1.03);
  const std::string path = Write(dir, "slower.json", slower);
  const ProcessResult run = RunProcess(kReportTool, {"--wide", kTen, path}, {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(CalledRows(run.out), (std::vector<std::string>{"emberlux-sse2 fire speed-up"}))
      << run.out;
  const std::vector<std::string> lines = Lines(run.out);
  size_t row = 0;
  while (row < lines.size() && lines[row].rfind("emberlux-sse2         classic  run ", 0) != 0) ++row;
  ASSERT_LT(row + 1, lines.size()) << run.out;
  const std::string& fire = lines[row + 1];
  EXPECT_NE(fire.find(" fire "), std::string::npos) << fire;
  EXPECT_NE(fire.find(" 1.03 "), std::string::npos) << fire;
  EXPECT_NE(fire.find("(the speed-ups cancel it)"), std::string::npos) << fire;
}

TEST(UnroundedSets, ASetWithoutTotalsIsComparedOnThePrintedFigures) {
  const std::string dir = UniqueFolder("unrounded-printed");
  json old = Later(json::parse(Slurp(kTen)));
  old["formatVersion"] = 3;
  for (json& b : old["builds"])
    for (json& r : b["runs"])
      for (const char* key : {"runNs", "fireNs", "zoomNs", "blitNs", "frames"}) r.erase(key);
  const std::string path = Write(dir, "old.json", old);
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{kTen, path}, std::vector<std::string>{path, kTen}}) {
    const ProcessResult run = RunProcess(kReportTool, args, {});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    // Wrapped at the terminal's width: the words, and the file they name.
    const size_t said = run.out.find("compared on the printed figures: ");
    ASSERT_NE(said, std::string::npos) << run.out;
    EXPECT_NE(run.out.find("unrounded totals", said), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("old.json", said), std::string::npos) << run.out;
  }
}

}  // namespace
