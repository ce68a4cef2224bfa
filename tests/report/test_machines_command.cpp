// emberlux-report end to end over two machines' results files: a set that
// emberlux-make-sets writes, and the same set edited as another machine
// would have made it (another label, id, CPU and compiler, every time 1.5
// times longer). Only the speed-ups are compared across them: the one form
// that buys more there is the one row called, in the terminal's 80 columns,
// in --wide, in the Markdown and on the page; a copy under another label
// calls nothing.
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

const std::string kBin = EMBERLUX_BIN_DIR;
constexpr const char kHeading[] = "== Across machines: speed-ups only ==";

// One made-up set in `dir`/a-desk.json, and beside it b-laptop.json: the same
// runs as another machine made them, each time multiplied by `slower`, with
// emberlux-sse2's Fire `sse2Faster` times faster than that in every round.
void TwoMachines(const std::string& dir, double slower, double sse2Faster) {
  const ProcessResult made = RunProcess(kBin + "/emberlux-make-sets", {dir, "1", "8", "8", "3"}, {});
  ASSERT_EQ(made.exitStatus, 0) << made.err;
  ASSERT_EQ(rename((dir + "/set-00000.json").c_str(), (dir + "/a-desk.json").c_str()), 0);
  json set = json::parse(Slurp(dir + "/a-desk.json"));
  json& c = set["context"];
  c["label"] = c["hostName"] = "laptop";
  c["machineId"] = "0123456789abcdef0123456789abcdef";
  if (slower != 1 || sse2Faster != 1) {
    c["processor"] = "Other CPU";
    c["compiler"] = "GNU 14.2.0";
  }
  c["startTime"] = "2026-02-01T08:00:00Z";
  auto hundredths = [](double s) { return std::round(s * 100) / 100; };
  for (json& b : set["builds"])
    for (json& r : b["runs"]) {
      for (const char* field : {"executionSeconds", "fireSeconds", "zoomSeconds", "blitSeconds",
                                "stageSeconds", "wallSeconds"})
        r[field] = hundredths(r[field].get<double>() * slower);
      if (b["name"] == "emberlux-sse2")
        r["fireSeconds"] = hundredths(r["fireSeconds"].get<double>() / sse2Faster);
      // The header's sum is the three stages', as every report has it.
      r["stageSeconds"] = hundredths(r["fireSeconds"].get<double>() +
                                     r["zoomSeconds"].get<double>() +
                                     r["blitSeconds"].get<double>());
      r["framesPerSecond"] = std::round(10000 / r["executionSeconds"].get<double>());
    }
  std::ofstream(dir + "/b-laptop.json") << set.dump(1);
}

std::string Across(const std::string& text) {
  const size_t at = text.find(kHeading);
  return at == std::string::npos ? "" : text.substr(at);
}

// The text with its wrapped lines joined again.
std::string Joined(std::string text) {
  for (size_t k; (k = text.find("\n  ")) != std::string::npos;) text.replace(k, 3, " ");
  return text;
}

// A row's cells: what two spaces or more part.
std::vector<std::string> Cells(const std::string& row) {
  std::vector<std::string> cells;
  for (size_t at = 0; at < row.size();) {
    const size_t end = row.find("  ", at);
    cells.push_back(row.substr(at, end == std::string::npos ? std::string::npos : end - at));
    if (end == std::string::npos) break;
    at = row.find_first_not_of(' ', end);
  }
  return cells;
}

// The lines of the section that are rows of its table: a build's name first.
// The rows of the terminal's summary whose difference is called: a row
// starts at the line's start, its verdict beside it.
std::vector<std::string> CalledLines(const std::string& section) {
  std::vector<std::string> rows;
  for (const std::string& line : Lines(section))
    if (!line.empty() && line[0] != ' ' &&
        (line.find("buys more by ") != std::string::npos ||
         line.find("buys less by ") != std::string::npos))
      rows.push_back(line);
  return rows;
}

std::vector<std::string> RowLines(const std::string& section) {
  std::vector<std::string> rows;
  for (const std::string& line : Lines(section))
    if (line.rfind("emberlux-", 0) == 0 || line.rfind("| emberlux-", 0) == 0) rows.push_back(line);
  return rows;
}

TEST(ReportAcrossMachines, OnlyTheSpeedUpThatDiffersIsCalled) {
  const std::string dir = UniqueFolder("report-machines");
  TwoMachines(dir, 1.5, 1.2);
  const std::string markdown = dir + "-out.md", page = dir + "-out.html";
  const ProcessResult run = RunProcess(kBin + "/emberlux-report",
                                       {dir, "--markdown", markdown, "--html", page},
                                       {"COLUMNS=80"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const std::string& line : Lines(run.out)) EXPECT_LE(line.size(), 80u) << line;
  const std::string across = Across(run.out);
  ASSERT_NE(across, "") << run.out;
  // After both machines' own sets, the second against the first.
  EXPECT_GT(run.out.find(kHeading), run.out.find("== laptop"));
  EXPECT_NE(Joined(across).find("laptop 2026-02-01 08:00:00 UTC against machine-000 "),
            std::string::npos)
      << across;
  EXPECT_NE(Joined(across).find("What differs: CPU: Made-up CPU model 0 -> Other CPU; compiler: GNU "
                        "12.2.0 -> GNU 14.2.0."),
            std::string::npos)
      << across;
  // The one row called: SSE2's Fire speed-up, by about 20%, more on the laptop.
  const std::vector<std::string> called = CalledLines(across);
  ASSERT_EQ(called.size(), 1u) << across;
  const std::vector<std::string> cells = Cells(called[0]);
  ASSERT_GE(cells.size(), 3u) << called[0];
  EXPECT_EQ(cells[0], "sse2") << called[0];
  EXPECT_EQ(cells[1], "fire speed-up") << called[0];
  const size_t by = called[0].find("buys more by ");
  ASSERT_NE(by, std::string::npos) << called[0];
  const int percent = std::stoi(called[0].substr(by + 13));
  EXPECT_TRUE(percent >= 18 && percent <= 22) << called[0];
  for (const char* times : {"slower", "faster"})
    EXPECT_EQ(across.find(times), std::string::npos) << times << "\n" << across;

  // Every speed-up row in --wide and in the Markdown, none of times.
  const ProcessResult wide = RunProcess(kBin + "/emberlux-report", {dir, "--wide"}, {});
  ASSERT_EQ(wide.exitStatus, 0) << wide.err;
  const std::string md = Slurp(markdown);
  const size_t mdAt = md.find("## Across machines: speed-ups only");
  ASSERT_NE(mdAt, std::string::npos) << md;
  for (const std::string& section : {Across(wide.out), md.substr(mdAt)}) {
    const std::vector<std::string> rows = RowLines(section);
    // Six forms, each a line of its Fire speed-up with its Zoom's under it.
    ASSERT_EQ(rows.size(), 6u) << section;
    size_t figures = 0, more = 0;
    for (const std::string& line : Lines(section)) {
      figures += line.find("fire speed-up") != std::string::npos;
      figures += line.find("zoom speed-up") != std::string::npos;
      more += line.find("buys more by") != std::string::npos;
      for (const char* times : {"  run  ", "  fire  ", "  zoom  ", "  blit  ", "| run |",
                                "| fire |", "| zoom |", "| blit |"})
        EXPECT_EQ(line.find(times), std::string::npos) << line;
    }
    EXPECT_EQ(figures, 12u) << section;
    EXPECT_EQ(more, 1u) << section;
  }

  // The page's section, with its chart and its rows.
  const std::string html = Slurp(page);
  const size_t at = html.find("<section id=\"machines\">");
  ASSERT_NE(at, std::string::npos);
  const std::string section = html.substr(at, html.find("</section>", at) - at);
  EXPECT_NE(section.find("<svg"), std::string::npos);
  EXPECT_NE(section.find("<td class=\"more\">buys more by"), std::string::npos) << section;
}

TEST(ReportAcrossMachines, ACopyUnderAnotherLabelCallsNothing) {
  const std::string dir = UniqueFolder("report-copy");
  TwoMachines(dir, 1, 1);
  const ProcessResult run = RunProcess(kBin + "/emberlux-report", {dir}, {"COLUMNS=80"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  for (const std::string& line : Lines(run.out)) EXPECT_LE(line.size(), 80u) << line;
  const std::string across = Across(run.out);
  ASSERT_NE(across, "") << run.out;
  EXPECT_NE(Joined(across).find("Alike in display, SDL 1.2, CPU, compiler and Emberlux version."),
            std::string::npos)
      << across;
  EXPECT_NE(across.find("Rows: "), std::string::npos) << across;
  EXPECT_TRUE(CalledLines(across).empty()) << across;
  for (const char* call : {"buy more", "buy less", "buys more", "buys less"})
    EXPECT_EQ(across.find(call), std::string::npos) << across;
}

}  // namespace
