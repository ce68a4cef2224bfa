// emberlux-compare against the real executables, under the dummy driver, and
// against stand-ins that fail.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "compare_figures.h"
#include "run_process.h"

namespace {

// Checks the comparison runner from outside: each end-to-end test starts it as a child process and
// judges it by exit status, standard output, standard error and the files it writes. The small
// helpers turn that text into lines, table rows and two-decimal figures, so printed results can be
// checked against one another instead of against fixed timings. The median calculation is also
// tested directly, without a process. The tests write under the shared test temporary folder with
// fixed names, so leftovers from an earlier run may be there.
const std::string kBin = EMBERLUX_BIN_DIR;

// A file that cannot be opened gives an empty string, so a missing results file shows up as failed
// counts in the caller.
std::string Slurp(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::stringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// The blank after the name keeps "emberlux-sse2" from matching the row of "emberlux-sse2-flip".
// The first match wins, and no match gives "".
std::string TableRow(const std::string& table, const std::string& build) {
  for (const std::string& line : Lines(table))
    if (line.rfind(build + " ", 0) == 0) return line;
  return "";
}

std::string Fixed2(double v) {
  char text[32];
  snprintf(text, sizeof text, "%.2f", v);
  return text;
}

TEST(Summarise, MedianAndSpread) {
  const Spread odd = Summarise(std::vector<double>{0.3, 0.1, 0.2});
  EXPECT_DOUBLE_EQ(odd.median, 0.2);
  EXPECT_DOUBLE_EQ(odd.min, 0.1);
  EXPECT_DOUBLE_EQ(odd.max, 0.3);
  // An even count takes the mean of the middle two: sorted 1, 2, 3, 4 gives (2 + 3) / 2 = 2.5.
  EXPECT_DOUBLE_EQ(Summarise(std::vector<double>{4, 1, 3, 2}).median, 2.5);
}

TEST(Compare, TwoRealBuildsTwice) {
  const std::string dir = testing::TempDir();
  const std::string json = dir + "/compare.json", csv = dir + "/compare.csv";
  const ProcessResult run = RunProcess(
      kBin + "/emberlux-compare",
      {"--dummy", "--only", "mmx,emberlux-sse2-flip", "--runs", "2", "--json", json, "--csv", csv},
      {});
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  // One row per build, with its kernel, presenting and source columns.
  const std::string mmx = TableRow(run.out, "emberlux-mmx");
  const std::string flip = TableRow(run.out, "emberlux-sse2-flip");
  // Characters 20 to 37 of the row, so the column widths are part of what is checked.
  EXPECT_EQ(mmx.substr(20, 18), " mmx    no     70 ") << mmx;
  EXPECT_EQ(flip.substr(20, 18), " sse2   yes   100 ") << flip;
  EXPECT_EQ(TableRow(run.out, "emberlux-scalar"), "");
  EXPECT_NE(run.out.find("Spread, min to max"), std::string::npos);
  // Progress went to standard error, one line per run.
  EXPECT_NE(run.err.find("[4/4] emberlux-sse2-flip, run 2 of 2 ... "), std::string::npos)
      << run.err;

  // The JSON holds all four runs.
  const std::string text = Slurp(json);
  size_t runs = 0;
  // Each run contributes one such key: 2 builds x 2 runs = 4. Stepping past each match keeps the
  // search from finding it again.
  for (size_t at = 0; (at = text.find("\"wallSeconds\"", at)) != std::string::npos; ++at) ++runs;
  EXPECT_EQ(runs, 4u);

  // The table's Fire seconds are the medians of the CSV's runs.
  std::vector<double> fire[2];
  for (const std::string& line : Lines(Slurp(csv))) {
    std::vector<std::string> cells;
    std::stringstream in(line);
    for (std::string cell; std::getline(in, cell, ',');) cells.push_back(cell);
    ASSERT_EQ(cells.size(), 19u) << line;
    // The heading line is skipped only after its cell count has been checked too.
    if (cells[0] == "build") continue;
    fire[cells[0] == "emberlux-mmx" ? 0 : 1].push_back(std::stod(cells[12]));
  }
  // These must stop the test on failure, since both elements are indexed below.
  ASSERT_EQ(fire[0].size(), 2u);
  ASSERT_EQ(fire[1].size(), 2u);
  // With two runs the median is their mean: 0.40 and 0.44 must appear as " 0.42 ".
  EXPECT_NE(mmx.find(" " + Fixed2((fire[0][0] + fire[0][1]) / 2) + " "), std::string::npos) << mmx;
  EXPECT_NE(flip.find(" " + Fixed2((fire[1][0] + fire[1][1]) / 2) + " "), std::string::npos)
      << flip;
}

// A folder of stand-ins: one that fails, one that prints no report, and one
// real build; the scalar build is missing altogether.
TEST(Compare, FailingBuildsAreNamedAndTheRestStillRun) {
  const std::string dir = testing::TempDir() + "/compare-bin";
  mkdir(dir.c_str(), 0755);
  auto script = [&](const char* name, const char* body) {
    const std::string path = dir + "/" + name;
    // The temporary stream closes at the end of this statement, so the script is complete and no
    // longer open for writing when it is run.
    std::ofstream(path) << "#!/bin/sh\n" << body << "\n";
    chmod(path.c_str(), 0755);
  };
  script("emberlux-mmx", "echo 'no video for you' >&2; exit 1");
  script("emberlux-scalar-flip", "echo ' Emberlux v1.2'; echo 'nothing more'");
  // A link left by an earlier run would make symlink fail.
  unlink((dir + "/emberlux-sse2").c_str());
  ASSERT_EQ(symlink((kBin + "/emberlux-sse2").c_str(), (dir + "/emberlux-sse2").c_str()), 0);

  const ProcessResult run = RunProcess(
      kBin + "/emberlux-compare",
      {"--dummy", "--bin", dir, "--only", "scalar,mmx,sse2,scalar-flip"}, {});
  // One failed build is enough for status 1, even though the sse2 build succeeds.
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_NE(run.err.find("emberlux-mmx: exit status 1; its standard error:\nno video for you"),
            std::string::npos) << run.err;
  EXPECT_NE(run.err.find("emberlux-scalar: could not be started"), std::string::npos) << run.err;
  EXPECT_NE(run.err.find("emberlux-scalar-flip: bad report: report line 2 (rule)"),
            std::string::npos) << run.err;
  const std::string sse2 = TableRow(run.out, "emberlux-sse2");
  EXPECT_NE(sse2.find(" sse2 "), std::string::npos) << run.out;
  EXPECT_EQ(sse2.find("failed"), std::string::npos) << sse2;
  EXPECT_NE(TableRow(run.out, "emberlux-mmx").find("failed"), std::string::npos) << run.out;
}

}  // namespace
