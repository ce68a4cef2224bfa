// emberlux-report end to end, on results files that the real runner wrote
// (running stand-in builds, which print made-up reports at once): the table,
// the comparison of two sets of one machine, the CSV, the Markdown and the
// page; the version-1 file; bad input refused with nothing written; and the
// runner's --save, --label, --anonymous and --markdown.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "glance.h"
#include "markdown_tables.h"
#include "result_reader.h"
#include "run_process.h"
#include "stage_chart.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kBin = EMBERLUX_BIN_DIR;
const std::string kVersion1 = std::string(EMBERLUX_FIXTURES) + "/compare-v1.json";

ProcessResult Report(const std::vector<std::string>& args) {
  return RunProcess(kBin + "/emberlux-report", args, {});
}

ProcessResult Runner(const std::vector<std::string>& args) {
  return RunProcess(kBin + "/emberlux-compare", args, {});
}

// Whether `text` has the shape of `pattern`: 'D' a digit, 'H' a lower-case
// hex digit, anything else itself.
bool Shaped(const std::string& text, const std::string& pattern) {
  if (text.size() != pattern.size()) return false;
  for (size_t i = 0; i < text.size(); ++i) {
    const char c = text[i], p = pattern[i];
    if (p == 'D' ? !isdigit(static_cast<unsigned char>(c))
        : p == 'H' ? !isxdigit(static_cast<unsigned char>(c)) || isupper(static_cast<unsigned char>(c))
                   : c != p)
      return false;
  }
  return true;
}

constexpr const char kFileTime[] = "DDDDDDDDTDDDDDDZ.json";

std::vector<std::string> Cells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.push_back("");  // an empty last cell
  return cells;
}

std::vector<std::string> FilesIn(const std::string& dir) {
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir))
    names.push_back(e.path().filename().string());
  std::sort(names.begin(), names.end());
  return names;
}

// Two sets of one machine saved by the runner into one folder under one
// label, a second apart: the second with a slower Fire in emberlux-mmx.
// Returns the folder.
std::string TwoSavedSets(const std::string& dir) {
  const std::string before = dir + "/before", after = dir + "/after", results = dir + "/results";
  mkdir(before.c_str(), 0755);
  mkdir(after.c_str(), 0755);
  for (const char* b : {"emberlux-mmx", "emberlux-sse2"}) {
    const bool mmx = std::string(b) == "emberlux-mmx";
    GoodStandIn(before, b, "", mmx ? 0.6 : 0.8);
    GoodStandIn(after, b, "", 0.8);
  }
  for (const std::string& bin : {before, after}) {
    const ProcessResult run = Runner({"--dummy", "--bin", bin, "--only", "mmx,sse2", "--runs", "5",
                                      "--save", results, "--label", "desk"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    // a start time of its own, to the second, for the second set
    std::this_thread::sleep_for(std::chrono::milliseconds(1100));
  }
  return results;
}

TEST(Report, SetsOfOneMachineInEveryForm) {
  const std::string dir = UniqueFolder("report-sets");
  const std::string results = TwoSavedSets(dir);
  const std::vector<std::string> saved = FilesIn(results);
  ASSERT_EQ(saved.size(), 2u);
  // LABEL-DATE.json, the date in UTC to the second
  for (const std::string& name : saved)
    EXPECT_TRUE(name.rfind("desk-", 0) == 0 && Shaped(name.substr(5), kFileTime)) << name;

  const ProcessResult run = Report({results, "--wide", "--csv", dir + "/r.csv", "--markdown",
                                    dir + "/r.md", "--html", dir + "/r.html"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  ResultSet first;
  std::string error;
  ASSERT_TRUE(ReadResultsFile(results + "/" + saved[0], first, error)) << error;  // the older
  EXPECT_NE(run.out.find("2 sets from 1 machine"), std::string::npos) << run.out;
  // headed by the machine's label
  EXPECT_NE(run.out.find("== desk (" + first.cpuModel + ")"), std::string::npos) << run.out;
  ResultSet second;
  ASSERT_TRUE(ReadResultsFile(results + "/" + saved[1], second, error)) << error;
  const std::string firstName = SetName(first.label, first.startTime);
  const std::string secondName = SetName(second.label, second.startTime);
  EXPECT_NE(run.out.find(firstName + ": started " + first.startTime), std::string::npos) << run.out;
  // The medians per build, and the comparison calling the one slower row.
  std::vector<std::string> mmxRows, called;
  for (const std::string& line : Lines(run.out)) {
    if (line.rfind("emberlux-mmx ", 0) == 0 && line.find("  5 ") != std::string::npos)
      mmxRows.push_back(line);
    if (line.find(" slower") != std::string::npos || line.find(" faster") != std::string::npos)
      called.push_back(line);
  }
  ASSERT_EQ(mmxRows.size(), 2u) << run.out;
  // Milliseconds a run; whole, as these stand-ins write no unrounded totals.
  EXPECT_NE(mmxRows[0].find(" 1000      600      100       50 "), std::string::npos) << mmxRows[0];
  EXPECT_NE(mmxRows[1].find(" 1000      800      100       50 "), std::string::npos) << mmxRows[1];
  ASSERT_EQ(called.size(), 1u) << run.out;
  EXPECT_NE(called[0].find("fire"), std::string::npos) << called[0];
  EXPECT_NE(called[0].find(" 0.60  "), std::string::npos) << called[0];
  EXPECT_NE(called[0].find(" 1.33 "), std::string::npos) << called[0];
  EXPECT_NE(run.out.find(secondName + " against " + firstName + ":"), std::string::npos) << run.out;
  EXPECT_NE(run.out.find("Holm's method over the 8 rows of times tested"), std::string::npos) << run.out;

  // The CSV: every run, each row with its set's label, machine, CPU, SDL,
  // version and date.
  const std::vector<std::string> csv = Lines(Slurp(dir + "/r.csv"));
  ASSERT_EQ(csv.size(), 1u + 2 * 2 * 5);
  const std::vector<std::string> head = Cells(csv[0]);
  ASSERT_GE(head.size(), 6u);
  EXPECT_EQ(std::vector<std::string>(head.begin(), head.begin() + 6),
            (std::vector<std::string>{"label", "machine", "cpu", "sdl", "version", "date"}));
  const size_t fire = size_t(std::find(head.begin(), head.end(), "fire_s") - head.begin());
  const size_t build = size_t(std::find(head.begin(), head.end(), "build") - head.begin());
  ASSERT_LT(fire, head.size());
  int beforeRows = 0, afterRows = 0;
  for (size_t i = 1; i < csv.size(); ++i) {
    const std::vector<std::string> row = Cells(csv[i]);
    ASSERT_EQ(row.size(), head.size()) << csv[i];
    EXPECT_EQ(row[0], "desk") << csv[i];
    const bool isBefore = row[5] == first.startTime;
    EXPECT_TRUE(isBefore || row[5] == second.startTime) << csv[i];
    (isBefore ? beforeRows : afterRows)++;
    EXPECT_EQ(row[1], first.machineId) << csv[i];
    EXPECT_EQ(row[2], first.cpuModel) << csv[i];
    EXPECT_EQ(row[4], first.version) << csv[i];
    EXPECT_TRUE(Shaped(row[5], "DDDD-DD-DDTDD:DD:DDZ")) << csv[i];
    const bool faster = isBefore && row[build] == "emberlux-mmx";
    EXPECT_EQ(row[fire], faster ? "0.60" : "0.80") << csv[i];
  }
  EXPECT_EQ(beforeRows, 10);
  EXPECT_EQ(afterRows, 10);

  const std::string md = Slurp(dir + "/r.md");
  EXPECT_NE(md.find("## desk (" + first.cpuModel + ")"), std::string::npos) << md;
  EXPECT_NE(md.find("| build | sdl | runs |"), std::string::npos) << md;
  EXPECT_NE(md.find("| emberlux-mmx |"), std::string::npos) << md;
  EXPECT_NE(md.find("### " + secondName + " against " + firstName), std::string::npos) << md;
  // Every table (each set's and the comparison's) as a renderer reads it.
  const std::vector<MarkdownTableShape> tables = MarkdownTables(md);
  EXPECT_EQ(tables.size(), 3u) << md;
  for (const MarkdownTableShape& t : tables) EXPECT_EQ(MarkdownShapeFault(t), "") << md;
  EXPECT_EQ(Slurp(dir + "/r.html").rfind("<!DOCTYPE html>", 0), 0u);
}

// A file of format version 1, as the runner of its time wrote it: read, with
// what it did not record said to be unknown.
TEST(Report, ReadsAVersionOneFile) {
  const json old = json::parse(Slurp(kVersion1));
  ASSERT_EQ(old["formatVersion"], 1);
  const ProcessResult run = Report({kVersion1, "--wide"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("== unknown (" + old["context"]["processor"].get<std::string>() + ")"),
            std::string::npos) << run.out;
  EXPECT_NE(run.out.find("unknown (start unknown): started unknown"), std::string::npos) << run.out;
  for (const json& b : old["builds"])
    EXPECT_NE(run.out.find(b["name"].get<std::string>() + "  "), std::string::npos) << run.out;
  EXPECT_EQ(run.err, "");
}

// Bad input: one line naming the file and the reason, status 2, nothing on
// standard output, and the output file as it was.
TEST(Report, RefusesBadInputAndWritesNothing) {
  const std::string dir = UniqueFolder("report-bad");
  const std::string good = Slurp(kVersion1);
  json future = json::parse(good);
  future["formatVersion"] = 7;
  json absurd = json::parse(good);
  absurd["builds"][1]["runs"][2]["framesPerSecond"] = 1;
  struct Case {
    std::string name, text, reason;
  } cases[] = {
      {"empty.json", "", "empty"},
      {"words.json", "these are words", "not a JSON file"},
      {"cut.json", good.substr(0, 300), "cut short"},
      {"other.json", "{\"format\": \"another program\"}", "not a results file of emberlux-compare"},
      {"future.json", future.dump(), "written in format version 7, and this program reads "
                                     "versions 1 to 4"},
      {"absurd.json", absurd.dump(), "emberlux-sse2, run 3: 1 frames per second do not follow"},
  };
  for (const Case& c : cases) {
    const std::string file = dir + "/" + c.name, csv = dir + "/out.csv";
    std::ofstream(file) << c.text;
    std::ofstream(csv) << "kept";
    const ProcessResult run = Report({kVersion1, file, "--csv", csv, "--markdown", dir + "/new.md"});
    EXPECT_EQ(run.exitStatus, 2) << c.name;
    EXPECT_EQ(run.err.rfind("emberlux-report: " + file + ": ", 0), 0u) << run.err;
    EXPECT_NE(run.err.find(c.reason), std::string::npos) << run.err;
    EXPECT_EQ(Lines(run.err).size(), 1u) << run.err;
    EXPECT_EQ(run.out, "") << c.name;
    EXPECT_EQ(Slurp(csv), "kept") << c.name;
    EXPECT_NE(access((dir + "/new.md").c_str(), F_OK), 0) << c.name;
    unlink(file.c_str());
  }
  // Over the size limit: refused before it is read.
  const std::string big = dir + "/big.json";
  { std::ofstream(big) << ""; }
  ASSERT_EQ(truncate(big.c_str(), off_t(kResultsMaxBytes) + 1), 0);
  const ProcessResult run = Report({big});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find(big + ": 67108865 bytes, over the limit of 64 MiB"), std::string::npos)
      << run.err;
}

TEST(Report, TheSameSetTwiceCountsOnce) {
  const std::string dir = UniqueFolder("report-twice");
  std::filesystem::copy_file(kVersion1, dir + "/copy.json");
  const ProcessResult run = Report({kVersion1, dir});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("1 set from 1 machine"), std::string::npos) << run.out;
  EXPECT_NE(run.err.find(dir + "/copy.json: the same set as an earlier file"), std::string::npos)
      << run.err;
}

TEST(Report, UsageAndOutputs) {
  const std::string dir = UniqueFolder("report-usage");
  struct Case {
    std::vector<std::string> args;
    int status;
    std::string says;
  } cases[] = {
      {{}, 2, "no results file or folder given"},
      {{"--frobnicate", kVersion1}, 2, "unknown option --frobnicate\n"},
      {{"--htlm", dir + "/r.html", kVersion1}, 2, "unknown option --htlm; did you mean --html?"},
      {{"-w", kVersion1}, 2, "unknown option -w; did you mean --wide?"},
      {{"--m", "x", kVersion1}, 2, "--m is ambiguous: --markdown, --margin"},
      {{kVersion1, "--csv"}, 2, "--csv needs a value"},
      {{kVersion1, "--csv", dir + "/same", "--html", dir + "/../" +
        std::filesystem::path(dir).filename().string() + "/same"}, 2, "name the same file"},
      {{dir}, 2, dir + ": a folder with no results file (*.json) in it"},
      // Found before anything is written: a refusal, as the runner's.
      {{kVersion1, "--markdown", dir + "/no-such-folder/r.md"}, 2,
       "cannot write " + dir + "/no-such-folder/r.md: No such file or directory"},
  };
  for (const Case& c : cases) {
    const ProcessResult run = Report(c.args);
    EXPECT_EQ(run.exitStatus, c.status) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
  }
  EXPECT_EQ(FilesIn(dir), std::vector<std::string>{});  // no temporary file left
}

// One writer of each output for both tools: the runner's --csv is, byte for
// byte, the report's --csv of the runner's --json (the same columns, the same
// rows, each run with its round), and the runner's --svg is the shared
// chart's drawing of the report's reading of that file.
TEST(Report, TheRunnersCsvAndChartAreTheReportsOfItsJson) {
  const std::string dir = UniqueFolder("report-one-writer");
  GoodStandIn(dir, "emberlux-scalar", "", 0.8);
  GoodStandIn(dir, "emberlux-mmx", "", 0.4);
  GoodStandIn(dir, "emberlux-sse2-flip", "", 0.2);
  const ProcessResult run =
      Runner({"--dummy", "--bin", dir, "--only", "scalar,mmx,sse2-flip", "--runs", "2", "--label",
              "one-writer", "--json", dir + "/r.json", "--csv", dir + "/runner.csv", "--svg",
              dir + "/runner.svg"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const ProcessResult report = Report({dir + "/r.json", "--csv", dir + "/report.csv"});
  ASSERT_EQ(report.exitStatus, 0) << report.err;

  const std::string csv = Slurp(dir + "/runner.csv");
  EXPECT_EQ(csv, Slurp(dir + "/report.csv"));
  const std::vector<std::string> lines = Lines(csv);
  ASSERT_EQ(lines.size(), 1u + 3 * 2) << csv;
  const std::vector<std::string> head = Cells(lines[0]);
  const size_t round = size_t(std::find(head.begin(), head.end(), "round") - head.begin());
  ASSERT_LT(round, head.size()) << lines[0];
  for (size_t i = 1; i < lines.size(); ++i) {
    const std::vector<std::string> row = Cells(lines[i]);
    ASSERT_EQ(row.size(), head.size()) << lines[i];
    EXPECT_EQ(row[0], "one-writer") << lines[i];
    EXPECT_EQ(row[round], std::to_string(2 - i % 2)) << lines[i];  // each build's runs in turn
  }

  ResultSet set;
  std::string error;
  ASSERT_TRUE(ReadResultsFile(dir + "/r.json", set, error)) << error;
  const std::string svg = Slurp(dir + "/runner.svg");
  EXPECT_EQ(svg, StageChartFile(set));
  EXPECT_NE(svg.find("<title>mmx, Fire: median 0.40 s of 2 runs</title>"), std::string::npos)
      << svg;
}

// --label is refused unless it can name a file; --anonymous keeps the host
// name out; the machine id is a hash, never the id itself.
TEST(Report, RunnerSavesUnderALabelAndAnonymously) {
  const std::string dir = UniqueFolder("report-save");
  GoodStandIn(dir, "emberlux-mmx");
  for (const char* label : {"a/b", ".hidden", "sp ace", "", "-rf"}) {
    const ProcessResult run = Runner({"--dummy", "--bin", dir, "--only", "mmx", "--save",
                                      dir + "/r", "--label", label});
    EXPECT_EQ(run.exitStatus, 2) << label;
    EXPECT_NE(run.err.find("--label takes 1 to 64 letters, digits"), std::string::npos) << run.err;
  }
  EXPECT_NE(access((dir + "/r").c_str(), F_OK), 0);
  // Refused for another reason after the folder was made: none is left.
  const ProcessResult refused = Runner({"--dummy", "--bin", dir, "--only", "mmx", "--save",
                                        dir + "/r/deeper", "--baseline", dir + "/none.json"});
  EXPECT_EQ(refused.exitStatus, 2) << refused.err;
  EXPECT_NE(refused.err.find("none.json: cannot be read"), std::string::npos) << refused.err;
  EXPECT_NE(access((dir + "/r").c_str(), F_OK), 0) << "--save left its folder";

  const ProcessResult run =
      Runner({"--dummy", "--runs", "1", "--bin", dir, "--only", "mmx", "--anonymous", "--save",
              dir + "/r/deeper", "--markdown", dir + "/t.md"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const std::vector<std::string> saved = FilesIn(dir + "/r/deeper");
  ASSERT_EQ(saved.size(), 1u);
  EXPECT_TRUE(Shaped(saved[0], "anonymous-HHHHHHHH-" + std::string(kFileTime))) << saved[0];
  const std::string text = Slurp(dir + "/r/deeper/" + saved[0]);
  char host[256] = {};
  gethostname(host, sizeof host - 1);
  EXPECT_EQ(text.find("\"" + std::string(host) + "\""), std::string::npos) << "host name in file";
  const json j = json::parse(text);
  const std::string id = j["context"]["machineId"];
  EXPECT_TRUE(Shaped(id, "HHHHHHHHHHHHHHHH")) << id;
  std::string raw = Slurp("/etc/machine-id");
  while (!raw.empty() && raw.back() == '\n') raw.pop_back();
  if (!raw.empty()) {
    EXPECT_EQ(text.find(raw), std::string::npos) << "the raw machine id";
  }
  EXPECT_EQ(saved[0].substr(10, 8), id.substr(0, 8));
  for (const char* key : {"startTime", "os", "kernel", "memory", "virtualisation", "loadAverage",
                          "xServer", "governor", "boost", "caches", "physicalCores"})
    EXPECT_FALSE(j["context"][key].get<std::string>().empty()) << key;
  EXPECT_EQ(j["context"]["xServer"], "unknown");  // the dummy driver has no server
  // The runner's own table as Markdown.
  const std::string md = Slurp(dir + "/t.md");
  EXPECT_EQ(md.rfind("# Emberlux: 1 run of each build", 0), 0u) << md;
  EXPECT_NE(md.find("| build | kernel | show | src | run ms | fps | fire ms | zoom ms | blit ms | "
                    "rest ms | fire speed | zoom speed |"),
            std::string::npos) << md;
  EXPECT_NE(md.find("| emberlux-mmx | mmx | no | 70 | 1000 |"), std::string::npos) << md;
}

// On a display of its own Xvfb the file names the X server, as xdpyinfo
// reads it from that display.
TEST(Report, RunnerRecordsTheXServerItRanOn) {
  if (access("/usr/bin/Xvfb", X_OK) != 0 || access("/usr/bin/xdpyinfo", X_OK) != 0) {
    if (getenv("CI")) FAIL() << "Xvfb or xdpyinfo is missing (scripts/install-deps test installs them)";
    GTEST_SKIP() << "needs Xvfb (xvfb) and xdpyinfo (x11-utils)";
  }
  const std::string dir = UniqueFolder("report-xserver");
  GoodStandIn(dir, "emberlux-mmx");
  const ProcessResult run =
      RunProcess(kBin + "/emberlux-compare",
                 {"--runs", "1", "--bin", dir, "--only", "mmx", "--json", dir + "/r.json"},
                 {"DISPLAY=", "SDL_VIDEODRIVER="});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json j = json::parse(Slurp(dir + "/r.json"));
  ASSERT_EQ(j["context"]["display"].get<std::string>().rfind("Xvfb :", 0), 0u) << j["context"];
  const std::string server = j["context"]["xServer"];
  const size_t release = server.find(", release ");
  ASSERT_NE(release, std::string::npos) << server;
  EXPECT_GT(release, 0u) << server;
  const std::string number = server.substr(release + 10);
  EXPECT_TRUE(!number.empty() && Shaped(number, std::string(number.size(), 'D'))) << server;
}

}  // namespace

namespace {

// Three sets of two machines at a glance: at the width COLUMNS asks for no
// line is longer, each set is named by its label and start time with its
// speed-ups before its table, and the comparison of the machine with two sets
// is there.
TEST(Report, ThreeSetsOfTwoMachinesAtAGlance) {
  const std::string dir = UniqueFolder("report-glance");
  const ProcessResult made =
      RunProcess(kBin + "/emberlux-make-sets", {dir, "3", "8", "5", "1", "2"}, {});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  std::vector<ResultSet> sets(3);
  for (int i = 0; i < 3; ++i) {
    std::string error;
    ASSERT_TRUE(ReadResultsFile(dir + "/set-0000" + std::to_string(i) + ".json", sets[i], error))
        << error;
  }
  for (const char* width : {"80", "64"}) {
    const ProcessResult run = RunProcess(kBin + "/emberlux-report", {dir},
                                         {std::string("COLUMNS=") + width});
    ASSERT_EQ(run.exitStatus, 0) << run.err;
    for (const std::string& line : Lines(run.out))
      EXPECT_LE(line.size(), size_t(std::stoi(width))) << width << ": " << line;
    for (const ResultSet& s : sets) {
      const size_t at = run.out.find(SetName(s.label, s.startTime) + ":");
      ASSERT_NE(at, std::string::npos) << run.out;
      const size_t headline = run.out.find("What each form buys over scalar", at);
      EXPECT_LT(headline, run.out.find("\nbuild ", at)) << run.out;
    }
    // Sets 0 and 2 are the first machine's; the heading may be wrapped.
    std::string joined = run.out;
    for (size_t k; (k = joined.find("\n  ")) != std::string::npos;) joined.replace(k, 3, " ");
    EXPECT_NE(joined.find(SetName(sets[2].label, sets[2].startTime) + " against " +
                           SetName(sets[0].label, sets[0].startTime)),
              std::string::npos)
        << run.out;
  }
}

// A file of 1.2, written by the runner of its time with --kernels, holds
// the forms timed alone (fixtures/compare-v3-kernels.json): the report reads
// it as the same file without them, every output alike byte for byte, and
// says nothing of them.
TEST(ReportCommand, PassesOverTheFormsTimedAloneOfOlderFiles) {
  const json fixture =
      json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + "/compare-v3-kernels.json"));
  ASSERT_TRUE(fixture.contains("kernels"));  // else this test proves nothing
  json stripped = fixture;
  stripped.erase("kernels");
  const std::string dir = UniqueFolder("report-kernels");
  const std::string file = dir + "/set.json";
  struct Outputs {
    std::string table, wide, markdown, csv, html;
  };
  // Each output of the file as it is now; one path, so that only its
  // content differs between the two.
  auto outputs = [&](const json& content) {
    std::ofstream(file) << content.dump(2) << "\n";
    Outputs o;
    const ProcessResult table = Report({file});
    EXPECT_EQ(table.exitStatus, 0) << table.err;
    EXPECT_EQ(table.err, "");
    o.table = table.out;
    const ProcessResult wide = Report({file, "--wide", "--markdown", dir + "/r.md", "--csv",
                                       dir + "/r.csv", "--html", dir + "/r.html"});
    EXPECT_EQ(wide.exitStatus, 0) << wide.err;
    o.wide = wide.out;
    o.markdown = Slurp(dir + "/r.md");
    o.csv = Slurp(dir + "/r.csv");
    o.html = Slurp(dir + "/r.html");
    return o;
  };
  const Outputs with = outputs(fixture), without = outputs(stripped);
  EXPECT_EQ(with.table, without.table);
  EXPECT_EQ(with.wide, without.wide);
  EXPECT_EQ(with.markdown, without.markdown);
  EXPECT_EQ(with.csv, without.csv);
  EXPECT_EQ(with.html, without.html);
  for (const std::string* text : {&with.table, &with.wide, &with.markdown, &with.html}) {
    EXPECT_FALSE(text->empty());
    EXPECT_EQ(text->find("alone"), std::string::npos) << *text;
  }
}

// A file lists its builds as the runner of its day ran them, the presenting
// ones between the others (fixtures/compare-v4-ten-builds.json); every output
// of the report lists them in the glance's order: those that do not present
// first, each by form.
TEST(ReportCommand, EveryOutputListsTheBuildsInOneOrder) {
  const std::string fixture = std::string(EMBERLUX_FIXTURES) + "/compare-v4-ten-builds.json";
  std::vector<std::string> inFile;
  const json file = json::parse(Slurp(fixture));
  for (const json& b : file["builds"]) inFile.push_back(b["name"]);
  const std::vector<std::string> shown = {
      "scalar", "mmx", "sse2", "avx2", "avx512",
      "scalar-flip", "mmx-flip", "sse2-flip", "avx2-flip", "avx512-flip"};
  ASSERT_NE(inFile[3], "emberlux-" + shown[3]);  // else this test proves nothing
  const std::string dir = UniqueFolder("report-order");
  const ProcessResult table = Report({fixture});
  const ProcessResult wide = Report({fixture, "--wide", "--markdown", dir + "/r.md", "--csv",
                                     dir + "/r.csv", "--html", dir + "/r.html"});
  ASSERT_EQ(table.exitStatus, 0) << table.err;
  ASSERT_EQ(wide.exitStatus, 0) << wide.err;
  // Where each output first names each build: as a row's first cell (the
  // glance names a build short, the others in full).
  const std::vector<std::pair<std::string, std::string>> texts = {
      {"glance", table.out},          {"--wide", wide.out}, {"--markdown", Slurp(dir + "/r.md")},
      {"--csv", Slurp(dir + "/r.csv")}, {"--html", Slurp(dir + "/r.html")}};
  for (const auto& [what, text] : texts) {
    std::vector<std::pair<size_t, std::string>> first;
    for (const std::string& name : shown) {
      const std::string full = what == "glance" ? name : "emberlux-" + name;
      size_t at = std::string::npos;
      for (const char* before : {"\n", "| ", ",", ">"})
        for (const char* after : {" ", ",", "<"})
          at = std::min(at, text.find(before + full + after));
      first.push_back({at, name});
    }
    std::sort(first.begin(), first.end());
    std::vector<std::string> named;
    for (const auto& [at, name] : first)
      if (at != std::string::npos) named.push_back(name);
    EXPECT_EQ(named, shown) << what;
  }
}

}  // namespace
