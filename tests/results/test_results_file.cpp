// A round trip of every field through the results file: the runner's JSON
// writer, then the reader that the report and --baseline use; and the CSV,
// column by column.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <sstream>
#include <tuple>
#include <string>
#include <vector>

#include "results_json.h"
#include "context_fields.h"
#include "comparison_text.h"
#include "result_reader.h"
#include "set_builds.h"
#include "results_csv.h"
#include "run_fields.h"
#include "set_runs.h"

#include <nlohmann/json.hpp>

namespace {

using nlohmann::json;

RunContext MadeUpContext() {
  RunContext c;
  c.processor = "Made-up CPU", c.logicalCpus = 12, c.allowedCpus = "0-11";
  c.kernel = "Linux 9.9", c.display = "Xvfb :7", c.placement = "CPU 3, for every build";
  c.version = "9.8.7", c.compiler = "GNU 99", c.flags = "-O9", c.sdlHeaders = "1.2.15";
  c.sdlLoaded = {"compat /usr/lib/libSDL-1.2.so.0"};
  c.runs = 2, c.warmupRuns = 1;
  c.setId = "00112233445566778899aabbccddeeff";
  MachineContext& m = c.machine;
  m.startTime = "2026-12-23T19:45:19Z", m.label = "here", m.machineId = "0123456789abcdef";
  m.hostName = "host-a", m.physicalCores = "6", m.caches = "L1d 32K", m.memory = "1000 MiB";
  m.os = "Made-up OS", m.virtualisation = "none", m.governor = "performance", m.boost = "off";
  m.loadAverage = "0.10 0.20 0.30";
  c.xServer = "The X.Org Foundation, release 12101007";
  return c;
}

// A set of one build of made-up runs whose every figure differs from every
// other, so that a figure written or read into another's place shows.
ResultSet MadeUpSet() {
  ResultSet set;
  set.runContext = MadeUpContext();
  SetBuild b;
  b.name = "emberlux-sse2-flip", b.kernel = "sse2", b.presents = true, b.sources = 70;
  b.sdlAsked = "classic";
  b.sdl = "compat";  // loaded another than asked for: the file says what ran
  b.sdlFile = "/usr/lib/libSDL-1.2.so.0";
  b.failedRuns = 0;
  for (int k = 0; k < 2; ++k) {
    RunFigures f;
    f.width = 801 + k, f.height = 602, f.bitsPerPixel = 24, f.videoMemory = 1;
    f.execution = 4.00 + k, f.framesPerSecond = k ? 2000 : 2500, f.stageSeconds = 3.33;
    f.fire = 1.11, f.firePercent = 27, f.zoom = 0.22, f.zoomPercent = 5, f.blit = 2.00;
    f.blitPercent = 50;
    // The same readings unrounded: each within the report's rounding of its
    // printed figure, and each different from every other.
    f.runNs = 4003000001.0 + k * 1e9, f.fireNs = 1108000002, f.zoomNs = 223000003;
    f.blitNs = 2004000004, f.frames = 10000;
    f.wall = 4.125 + k;
    // The second run disturbed: half its time stolen from its CPU.
    RunMeasures m;
    m.wallSeconds = 4.125 + k;
    m.stealSeconds = k == 1 ? m.wallSeconds / 2 : 0;
    AddRun(b, f, k + 1, m);
  }
  AddFailure(b, "exit status 1");  // and a third that failed
  set.builds.push_back(b);
  DescribeFromContext(set);
  return set;
}

TEST(ResultsFile, EveryFieldRoundTrips) {
  const ResultSet made = MadeUpSet();
  ResultSet set;
  std::string error;
  ASSERT_TRUE(ParseResults(FormatJson(made), "r.json", set, error)) << error;
  EXPECT_EQ(set.formatVersion, kJsonFormatVersion);
  ASSERT_EQ(set.builds.size(), 1u);
  const SetBuild& b = set.builds[0];
  EXPECT_EQ(b.name, "emberlux-sse2-flip");
  EXPECT_EQ(b.kernel, "sse2");
  EXPECT_TRUE(b.presents);
  EXPECT_EQ(b.sources, 70);
  EXPECT_EQ(b.sdl, "compat");
  // The set's identity, each run's disturbance and the failed runs.
  EXPECT_EQ(set.setId, "00112233445566778899aabbccddeeff");
  EXPECT_EQ(set.builds[0].disturbed, (std::vector<std::string>{"", "steal 50% of its time"}));
  EXPECT_EQ(set.builds[0].failedRuns, 1);
  ASSERT_EQ(b.runs.size(), 2u);
  for (size_t k = 0; k < 2; ++k)
    for (const RunField& f : RunFields()) {
      const double wrote = made.builds[0].runs[k].*f.member;
      EXPECT_DOUBLE_EQ(b.runs[k].*f.member, wrote) << f.json << ", run " << k + 1;
    }
  // And each under its own key in the file, as named here and not by the
  // table of fields: a field written from or read into another's place shows.
  const json file = json::parse(FormatJson(made));
  EXPECT_EQ(file["runsPerBuild"], 2);
  EXPECT_EQ(file["warmupRuns"], 1);
  for (size_t k = 0; k < 2; ++k) {
    const RunFigures& f = made.builds[0].runs[k];
    const RunFigures& got = b.runs[k];
    const json& run = file["builds"][0]["runs"][k];
    const std::vector<std::tuple<const char*, double, double>> named = {
        {"width", f.width, got.width}, {"height", f.height, got.height},
        {"bitsPerPixel", f.bitsPerPixel, got.bitsPerPixel},
        {"executionSeconds", f.execution, got.execution},
        {"framesPerSecond", f.framesPerSecond, got.framesPerSecond},
        {"stageSeconds", f.stageSeconds, got.stageSeconds}, {"fireSeconds", f.fire, got.fire},
        {"firePercent", f.firePercent, got.firePercent}, {"zoomSeconds", f.zoom, got.zoom},
        {"zoomPercent", f.zoomPercent, got.zoomPercent}, {"blitSeconds", f.blit, got.blit},
        {"blitPercent", f.blitPercent, got.blitPercent},
        {"wallSeconds", f.wall, got.wall}, {"runNs", f.runNs, got.runNs},
        {"fireNs", f.fireNs, got.fireNs}, {"zoomNs", f.zoomNs, got.zoomNs},
        {"blitNs", f.blitNs, got.blitNs}, {"frames", f.frames, got.frames}};
    for (const auto& [key, wrote, read] : named) {
      EXPECT_DOUBLE_EQ(run.at(key).get<double>(), wrote) << key;
      EXPECT_DOUBLE_EQ(read, wrote) << key;
    }
    EXPECT_EQ(run.at("videoMemory"), true);
    EXPECT_EQ(got.videoMemory, 1);
  }
  // Every entry of the context, read back where it was written.
  const std::vector<std::pair<std::string, std::string>> expected = {
      {"Started (UTC)", "2026-12-23T19:45:19Z"}, {"Set id", "00112233445566778899aabbccddeeff"},
      {"Label", "here"},
      {"Machine id", "0123456789abcdef"}, {"Host name", "host-a"}, {"CPU", "Made-up CPU"},
      {"Logical CPUs", "12"}, {"Physical cores", "6"}, {"CPUs allowed", "0-11"},
      {"Caches", "L1d 32K"}, {"Memory", "1000 MiB"}, {"OS", "Made-up OS"},
      {"Kernel", "Linux 9.9"}, {"Virtualisation", "none"}, {"Frequency governor", "performance"},
      {"Boost", "off"}, {"Load average before", "0.10 0.20 0.30"}, {"Display", "Xvfb :7"},
      {"X server", "The X.Org Foundation, release 12101007"},
      {"Placement", "CPU 3, for every build"}, {"Emberlux", "9.8.7"}, {"Compiler", "GNU 99"},
      {"Flags", "-O9"}, {"SDL headers", "1.2.15"}, {"SDL loaded", "compat /usr/lib/libSDL-1.2.so.0"},
      {"Runs per build", "2"}, {"Warm-up runs", "1"}};
  EXPECT_EQ(set.context, expected);
  EXPECT_EQ(set.label, "here");
  EXPECT_EQ(set.machineId, "0123456789abcdef");
  EXPECT_EQ(set.startTime, "2026-12-23T19:45:19Z");
  EXPECT_EQ(set.cpuModel, "Made-up CPU");
  EXPECT_EQ(set.version, "9.8.7");
  // What the runner knew beside the figures, read back too.
  EXPECT_EQ(b.sdlAsked, "classic");
  EXPECT_EQ(b.sdlFile, "/usr/lib/libSDL-1.2.so.0");
  EXPECT_EQ(b.failures, (std::vector<std::string>{"exit status 1"}));
  ASSERT_EQ(b.measures.size(), 2u);
  EXPECT_DOUBLE_EQ(b.measures[1].stealSeconds, (4.125 + 1) / 2);
  EXPECT_EQ(b.rounds, (std::vector<int>{1, 2}));
  EXPECT_EQ(set.runContext.machine.hostName, "host-a");
  EXPECT_EQ(set.runContext.sdlLoaded, made.runContext.sdlLoaded);
}

// A run without its totals (a build that wrote none) has no totals' keys in
// the file and empty cells in the CSV, and reads back without them; with
// them, the reader reads the same nanoseconds, to the last digit.
TEST(ResultsFile, TotalsAreKeptWhereARunHasThem) {
  ResultSet made = MadeUpSet();
  RunFigures& bare = made.builds[0].runs[1];
  bare.runNs = bare.fireNs = bare.zoomNs = bare.blitNs = bare.frames = -1;
  const std::string text = FormatJson(made);
  const json file = json::parse(text);
  EXPECT_EQ(file["builds"][0]["runs"][0]["fireNs"], 1108000002);
  for (const char* key : {"runNs", "fireNs", "zoomNs", "blitNs", "frames"})
    EXPECT_FALSE(file["builds"][0]["runs"][1].contains(key)) << key;
  ResultSet read;
  std::string error;
  ASSERT_TRUE(ParseResults(text, "r.json", read, error)) << error;
  {
    const ResultSet* set = &read;
    const std::vector<RunFigures>& runs = set->builds[0].runs;
    EXPECT_TRUE(HasTotals(runs[0]));
    EXPECT_EQ(runs[0].runNs, 4003000001.0);
    EXPECT_EQ(runs[0].blitNs, 2004000004.0);
    EXPECT_FALSE(HasTotals(runs[1]));
    EXPECT_EQ(runs[1].fireNs, -1);
  }
  // The CSV's columns of the totals, found by their heads.
  std::stringstream csv(FormatResultsCsv({made}));
  auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.push_back("");
    return out;
  };
  std::string line;
  std::getline(csv, line);
  const std::vector<std::string> head = cells(line);
  std::vector<std::vector<std::string>> rows;
  while (std::getline(csv, line)) rows.push_back(cells(line));
  ASSERT_EQ(rows.size(), 2u);
  const std::vector<std::pair<const char*, const char*>> totals = {
      {"run_ns", "4003000001"}, {"fire_ns", "1108000002"}, {"zoom_ns", "223000003"},
      {"blit_ns", "2004000004"}, {"frames", "10000"}};
  for (const auto& [column, value] : totals) {
    const size_t at = size_t(std::find(head.begin(), head.end(), column) - head.begin());
    ASSERT_LT(at, head.size()) << column;
    ASSERT_EQ(rows[0].size(), head.size());
    ASSERT_EQ(rows[1].size(), head.size());
    EXPECT_EQ(rows[0][at], value) << column;
    EXPECT_EQ(rows[1][at], "") << column;
  }
}

// Totals that are not of the printed figures' readings are refused: a run further from its printed time than a tick and the
// rounding, stages past the run, frames that are not a run's, a negative.
TEST(ResultsFile, RefusesTotalsThatAreNotTheReports) {
  struct Case {
    const char* key;
    long long value;
    const char* says;
  } cases[] = {
      {"fireNs", -5, "fireNs is not a whole number of at least 0"},
      {"runNs", 4020000000, "the unrounded run of 4.020 s is not the printed 4.00 s"},
      {"blitNs", 3990000000, "the totals' stages add up to more than their run"},
      {"frames", 9999, "totals of 9999 frames, where every run has 10000"},
  };
  const std::string text = FormatJson(MadeUpSet());
  for (const Case& c : cases) {
    json file = json::parse(text);
    file["builds"][0]["runs"][0][c.key] = c.value;
    ResultSet set;
    std::string error;
    EXPECT_FALSE(ParseResults(file.dump(2), "r.json", set, error)) << c.key;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.key << ": " << error;
  }
}

// The CSV: one column per field, under its own head, as the file holds it;
// the set's own columns before them, from the run's context, and after them
// the set's identity, whether it is complete and how the run was disturbed.
TEST(ResultsFile, CsvColumnsHoldTheirFields) {
  ResultSet made = MadeUpSet();
  made.builds[0].rounds = {2, 1};  // the second round ran it first: each run keeps its own
  std::stringstream in(FormatResultsCsv({made}));
  auto cells = [](const std::string& line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    for (std::string cell; std::getline(s, cell, ',');) out.push_back(cell);
    if (!line.empty() && line.back() == ',') out.push_back("");  // an empty last cell
    return out;
  };
  std::string line;
  std::getline(in, line);
  const std::vector<std::string> head = cells(line);
  const std::vector<std::string> setColumns = {"label", "machine", "cpu", "sdl", "version",
                                               "date", "build", "kernel", "presents", "sources",
                                               "run", "round"};
  const std::vector<std::string> after = {"set", "set_complete", "disturbed"};
  ASSERT_EQ(head.size(), setColumns.size() + RunFields().size() + after.size());
  EXPECT_EQ(std::vector<std::string>(head.end() - 3, head.end()), after);
  EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 12), setColumns);
  for (size_t k = 0; k < 2; ++k) {
    ASSERT_TRUE(std::getline(in, line));
    const std::vector<std::string> row = cells(line);
    ASSERT_EQ(row.size(), head.size()) << line;
    const RunFigures& f = made.builds[0].runs[k];
    for (const RunField& field : RunFields()) {
      const size_t at = size_t(std::find(head.begin(), head.end(), field.csv) - head.begin());
      ASSERT_LT(at, head.size()) << field.csv;
      EXPECT_DOUBLE_EQ(std::stod(row[at]), f.*field.member) << field.csv;
    }
    const std::vector<std::string> own = {"here", "0123456789abcdef", "Made-up CPU", "compat",
                                          "9.8.7", "2026-12-23T19:45:19Z", "emberlux-sse2-flip",
                                          "sse2", "1", "70", std::to_string(k + 1),
                                          std::to_string(made.builds[0].rounds[k])};
    EXPECT_EQ(std::vector<std::string>(row.begin(), row.begin() + 12), own) << line;
    const std::vector<std::string> last = {"00112233445566778899aabbccddeeff", "1",
                                           k == 1 ? "steal 50% of its time" : ""};
    EXPECT_EQ(std::vector<std::string>(row.end() - 3, row.end()), last) << line;
  }
  EXPECT_FALSE(std::getline(in, line)) << line;
}

// What the runner wrote, read back and written again, is the same file to
// the byte: every member the writer takes from the set the reader fills.
// On a set of the runner's, its fixture, and on one with all a run can
// carry: the machine's measures, failures, a stopped plan with short
// figures, a slow build.
TEST(ResultsFile, WrittenReadAndWrittenAgainIsTheSameFile) {
  ResultSet stopped = MadeUpSet();
  RunContext& c = stopped.runContext;
  c.complete = false, c.roundsDone = 2, c.precision = 0.02, c.maxTimeSeconds = 120;
  c.roundSeed = 18446744073709551557ul;  // past what a double holds exactly
  c.roundOrders = {{"emberlux-sse2-flip (classic)", "emberlux-mmx"}, {"emberlux-mmx"}};
  c.shortFigures = {{"emberlux-mmx fire speed-up", INFINITY, 9, false, 0.02},
                    {"emberlux-sse2-flip (classic) what presenting costs", 0.071, 40, true, 0.04}};
  c.slowBuilds = {"emberlux-sse2-flip (classic)"};
  stopped.builds[0].slow = true;
  stopped.builds[0].placed = true;
  SetBuild mmx;
  mmx.name = "emberlux-mmx", mmx.kernel = "mmx", mmx.sources = 70, mmx.sdl = "compat";
  mmx.failedRuns = 0;
  for (int k = 0; k < 3; ++k) {
    RunFigures f = stopped.builds[0].runs[0];
    f.blit = 0, f.blitNs = 0, f.blitPercent = 0, f.videoMemory = 0, f.stageSeconds = 1.33;
    f.wall = 3.5 + 0.25 * k;
    RunMeasures m;
    m.wallSeconds = f.wall, m.cpuSeconds = 2.1 + 0.5 * k, m.serverCpuSeconds = 0.25;
    m.stealSeconds = 0.01 * k, m.involuntarySwitches = 12 + k, m.retries = k;
    m.interruptions = k == 2, m.printedSeconds = f.execution;
    AddRun(mmx, f, k + 1, m);
  }
  AddFailure(mmx, "bad report: report line 5 (execution time): \"x\"");
  stopped.builds.push_back(mmx);
  // In the order the runner runs and writes its builds.
  PutInShownOrder(stopped.builds);
  DescribeFromContext(stopped);

  ResultSet fixture;
  std::string error;
  const std::string path =
      std::string(EMBERLUX_FIXTURES) + "/compare-v4-ten-builds.json";
  ASSERT_TRUE(ReadResultsFile(path, fixture, error)) << error;
  struct Case {
    const char* what;
    const ResultSet& set;
  } const cases[] = {{"a set of made-up runs, stopped", stopped},
                     {"the fixture of the runner's version 4", fixture}};
  for (const Case& k : cases) {
    const std::string written = FormatJson(k.set);
    ResultSet read;
    ASSERT_TRUE(ParseResults(written, "r.json", read, error)) << k.what << ": " << error;
    EXPECT_EQ(FormatJson(read), written) << k.what;
  }
  // The disturbances and the failures are the ones written.
  ResultSet read;
  ASSERT_TRUE(ParseResults(FormatJson(stopped), "r.json", read, error)) << error;
  ASSERT_EQ(read.builds[0].name, "emberlux-mmx");
  EXPECT_EQ(read.builds[0].disturbed, stopped.builds[0].disturbed);
  EXPECT_EQ(read.builds[0].failures, stopped.builds[0].failures);
  EXPECT_EQ(read.runContext.roundSeed, c.roundSeed);
  EXPECT_TRUE(read.builds[1].slow);
  // The runner's own set says what its file says of where it ran: against
  // itself read back, a baseline finds nothing that ran differently.
  EXPECT_EQ(ContextDifferences(read, stopped), std::vector<std::string>{});
}

}  // namespace
