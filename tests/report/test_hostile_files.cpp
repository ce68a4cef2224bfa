// emberlux-report against what a hostile or careless user hands it: a FIFO
// as an input or an output, an output that names an input or the table. It
// ends at once, and replaces nothing it reads.
#include <gtest/gtest.h>

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kReport = std::string(EMBERLUX_BIN_DIR) + "/emberlux-report";
const std::string kVersion1 = std::string(EMBERLUX_FIXTURES) + "/compare-v1.json";

std::vector<std::string> Names(const std::string& dir) {
  std::vector<std::string> names;
  if (DIR* d = opendir(dir.c_str())) {
    while (dirent* e = readdir(d))
      if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) names.push_back(e->d_name);
    closedir(d);
  }
  std::sort(names.begin(), names.end());
  return names;
}

// The version-1 fixture with its label and CPU model replaced; `raw` is
// put in place of the label's text as bytes (not UTF-8, say).
void Crafted(const std::string& path, const std::string& label, const std::string& cpu,
             const std::string& raw = "") {
  json file = json::parse(Slurp(kVersion1));
  file["context"]["label"] = raw.empty() ? label : "LABEL-HERE";
  file["context"]["processor"] = cpu;
  file["context"]["startTime"] = "2026-12-2" + std::to_string(label.size() % 10) + "T10:00:00Z";
  std::string text = file.dump(2);
  if (!raw.empty()) text.replace(text.find("LABEL-HERE"), 10, raw);
  std::ofstream(path) << text;
}

// An output that would replace what is read, or the table, is refused
// before anything is written; so is a FIFO nobody reads, and a FIFO named
// as an input fails at once rather than waiting for a writer.
TEST(HostileFiles, RefusesOutputsThatReplaceInputsOrTheTable) {
  const std::string dir = UniqueFolder("hostile-outputs");
  Crafted(dir + "/old.json", "old", "AMD");
  Crafted(dir + "/new.json", "newer", "AMD");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const std::string old = Slurp(dir + "/old.json"), now = Slurp(dir + "/new.json");
  struct Case {
    std::vector<std::string> args;
    std::string says;
  } cases[] = {
      // --csv taken for a flag: old.json is the CSV's name.
      {{"--csv", dir + "/old.json", dir + "/new.json"},
       "--csv " + dir + "/old.json is a results file of emberlux-compare, which an output never "
       "replaces"},
      {{"--html", dir + "/new.json", dir + "/new.json"},
       "--html " + dir + "/new.json is also read as results"},
      {{"--markdown", dir + "/old.json", dir},
       "--markdown " + dir + "/old.json is also read as results"},
      {{"--csv", "/dev/stdout", dir + "/new.json"},
       "--csv /dev/stdout is this program's standard output"},
      {{"--csv", dir + "/fifo", dir + "/new.json"},
       "--csv " + dir + "/fifo is a FIFO that nobody reads"},
      {{dir + "/fifo"}, dir + "/fifo: not a regular file but a FIFO (named pipe)"},
      {{"--csv", dir + "/r.csv", "--markdown", dir + "/./r.csv", dir + "/new.json"},
       "name the same file"},
  };
  for (const Case& c : cases) {
    const auto start = std::chrono::steady_clock::now();
    const ProcessResult run = RunProcess(kReport, c.args, {});
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count(), 1.0)
        << c.says;
    EXPECT_EQ(run.exitStatus, 2) << c.says;
    EXPECT_NE(run.err.find(c.says), std::string::npos) << run.err;
    EXPECT_EQ(run.out, "") << c.says;
    EXPECT_EQ(Slurp(dir + "/old.json"), old) << c.says;
    EXPECT_EQ(Slurp(dir + "/new.json"), now) << c.says;
    EXPECT_EQ(Names(dir), (std::vector<std::string>{"fifo", "new.json", "old.json"})) << c.says;
  }
}

// A FIFO that is read is written as it is: its reader gets the CSV.
TEST(HostileFiles, WritesAFifoThatIsRead) {
  const std::string dir = UniqueFolder("hostile-fifo");
  Crafted(dir + "/new.json", "newer", "AMD");
  ASSERT_EQ(mkfifo((dir + "/fifo").c_str(), 0600), 0);
  const ProcessResult run = RunProcess(
      "/bin/sh", {"-c", "cat \"$1\" > \"$1.got\" & sleep 0.2; \"$2\" --csv \"$1\" \"$3\"; e=$?; "
                        "wait; exit $e",
                  "sh", dir + "/fifo", kReport, dir + "/new.json"},
      {});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_EQ(Slurp(dir + "/fifo.got").rfind("label,machine,cpu,", 0), 0u);
}

}  // namespace
