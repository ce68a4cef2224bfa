// Sets that share a label, a machine and a start second (three runners of
// one label started together) are three sets; a label is a machine of its
// own, and two hosts of one label are told apart and said so; a set stopped
// early and one whose every run was disturbed are said so in every output:
// the table, --wide, the Markdown, the CSV and the page.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kSetsReport = std::string(EMBERLUX_BIN_DIR) + "/emberlux-report";

// The runner's own file of eight builds, as another set: its label, its own
// identity, its machine (the fixture's when empty), no run disturbed.
json SetLike(const json& base, const std::string& label, const std::string& id,
             const std::string& machine = "") {
  json set = base;
  set["context"]["label"] = label;
  set["context"]["setId"] = id;
  if (!machine.empty()) set["context"]["machineId"] = machine;
  for (json& build : set["builds"])
    for (json& run : build["runs"]) run["disturbed"] = nullptr;
  return set;
}

std::vector<std::string> CsvCells(const std::string& line) {
  std::vector<std::string> cells;
  std::stringstream in(line);
  for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
  if (!line.empty() && line.back() == ',') cells.push_back("");
  return cells;
}

TEST(ReportSets, NoneMergedNoneHidden) {
  json base = json::parse(Slurp(std::string(EMBERLUX_FIXTURES) + "/compare-v3-eight-builds.json"));
  base["formatVersion"] = 4;  // of the version that has set identities
  const std::string dir = UniqueFolder("report-identity");
  const std::string sets = dir + "/sets";
  ASSERT_EQ(mkdir(sets.c_str(), 0755), 0);
  auto save = [&](const std::string& name, const json& set) {
    std::ofstream(sets + "/" + name) << set.dump(2) << "\n";
  };
  // Three of one label, machine and second; one of them given twice.
  for (int i = 1; i <= 3; ++i)
    save("same-" + std::to_string(i) + ".json", SetLike(base, "same", std::string(31, '0') +
                                                                         std::to_string(i)));
  save("same-1-again.json", SetLike(base, "same", std::string(31, '0') + "1"));
  // Another host of that label; and this host under a label of its own.
  save("same-elsewhere.json",
       SetLike(base, "same", std::string(31, '0') + "4", "feedfacefeedface"));
  save("laptop.json", SetLike(base, "laptop", std::string(31, '0') + "5"));
  json stopped = SetLike(base, "stopped", std::string(31, '0') + "6");
  stopped["complete"] = false;
  stopped["roundsDone"] = 1;
  stopped["roundsPlanned"] = 3;
  save("stopped.json", stopped);
  json busy = SetLike(base, "busy", std::string(31, '0') + "7");
  size_t busyRuns = 0;
  for (json& build : busy["builds"])
    for (json& run : build["runs"]) {
      run["disturbed"] = "steal 50% of its time";
      ++busyRuns;
    }
  save("busy.json", busy);

  const std::vector<std::string> outputs = {"--markdown", dir + "/r.md", "--csv", dir + "/r.csv",
                                            "--html", dir + "/r.html"};
  std::vector<std::string> args = {sets};
  args.insert(args.end(), outputs.begin(), outputs.end());
  const ProcessResult glance = RunProcess(kSetsReport, args, {"COLUMNS=1000"});
  ASSERT_EQ(glance.exitStatus, 0) << glance.err;
  const ProcessResult wide = RunProcess(kSetsReport, {sets, "--wide"}, {"COLUMNS=1000"});
  ASSERT_EQ(wide.exitStatus, 0) << wide.err;
  // Seven sets: the one given twice counted once, the three of one second
  // apart. Five machines: "same" twice, told apart, and a label each.
  EXPECT_EQ(glance.out.rfind("Emberlux results: 7 sets from 5 machines\n", 0), 0u) << glance.out;
  EXPECT_EQ(wide.out.rfind("Emberlux results: 7 sets from 5 machines\n", 0), 0u) << wide.out;
  size_t once = 0;
  for (size_t at = 0; (at = glance.err.find("counted once", at)) != std::string::npos; ++at) ++once;
  EXPECT_EQ(once, 1u) << glance.err;

  const std::string incomplete = "Incomplete: stopped after 1 of 3 rounds";
  const std::string disturbed = "Disturbed: " + std::to_string(busyRuns) + " of " +
                                std::to_string(busyRuns) + " runs (every one) had time taken by "
                                "the machine (steal 50% of its time)";
  const std::string shared = "one of 2 machines labelled same, told apart by machine id";
  const std::string markdown = Slurp(dir + "/r.md"), page = Slurp(dir + "/r.html");
  for (const auto& shown : {std::pair<std::string, std::string>{"table", glance.out},
                            {"--wide", wide.out},
                            {"Markdown", markdown},
                            {"page", page}}) {
    const std::string& what = shown.first;
    const std::string& text = shown.second;
    for (const std::string& said : {incomplete, disturbed, shared})
      EXPECT_NE(text.find(said), std::string::npos) << what << " does not say: " << said;
    auto count = [&](const std::string& said) {
      size_t n = 0;
      for (size_t at = 0; (at = text.find(said, at)) != std::string::npos; ++at) ++n;
      return n;
    };
    EXPECT_EQ(count("Disturbed: "), count(disturbed)) << what << ": only the busy set was";
  }

  // The CSV: each set by its identity, whether it is complete, each run's
  // disturbance.
  std::stringstream csv(Slurp(dir + "/r.csv"));
  std::string line;
  ASSERT_TRUE(std::getline(csv, line));
  const std::vector<std::string> head = CsvCells(line);
  auto column = [&](const std::string& name) {
    return size_t(std::find(head.begin(), head.end(), name) - head.begin());
  };
  const size_t label = column("label"), set = column("set"), complete = column("set_complete"),
               why = column("disturbed");
  ASSERT_LT(why, head.size()) << line;
  std::set<std::string> sameSets;
  size_t rows = 0;
  while (std::getline(csv, line)) {
    const std::vector<std::string> row = CsvCells(line);
    ASSERT_EQ(row.size(), head.size()) << line;
    ++rows;
    if (row[label] == "same") sameSets.insert(row[set]);
    EXPECT_EQ(row[complete], row[label] == "stopped" ? "0" : "1") << line;
    EXPECT_EQ(row[why], row[label] == "busy" ? "steal 50% of its time" : "") << line;
  }
  EXPECT_EQ(sameSets.size(), 4u);
  EXPECT_EQ(rows, 7 * busyRuns);
}

}  // namespace
