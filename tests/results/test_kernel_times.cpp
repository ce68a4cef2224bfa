// The forms timed alone: emberlux-kernels' output as the runner reads it,
// the speed-up taken from it (scalar's least time a pass over the form's),
// the results file's "kernels" object there and back, its lines under the
// glance's headline, and files without it (every older one) read as before.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "glance.h"
#include "kernel_timing.h"
#include "result_reader.h"
#include "runner_json.h"
#include "set_glance.h"
#include "terminal_width.h"

namespace {

using nlohmann::json;

// Every figure differs from every other, and the medians would give other
// speed-ups than the minimums: a figure read into another's place shows.
const char kOutput[] =
    "cpu=6 repetitions=31 passes=100\n"
    "form=scalar stage=fire min=1.000000e-04 median=1.100000e-04\n"
    "form=scalar stage=zoom min=6.400000e-05 median=7.000000e-05\n"
    "form=sse2 stage=fire min=2.000000e-05 median=4.400000e-05\n"
    "form=sse2 stage=zoom min=4.000000e-06 median=3.500000e-05\n"
    "form=mmx stage=zoom min=1.600000e-05 median=1.700000e-05\n"
    "form=mmx stage=fire min=4.000000e-05 median=5.500000e-05\n";

KernelTimes Parsed() {
  KernelTimes k;
  std::string error;
  EXPECT_TRUE(ParseKernelOutput(kOutput, k, error)) << error;
  return k;
}

TEST(KernelTimes, ReadsEachFormsTimesIntoItsOwnPlace) {
  const KernelTimes k = Parsed();
  EXPECT_TRUE(k.measured);
  EXPECT_EQ(k.cpu, 6);
  EXPECT_EQ(k.repetitions, 31);
  EXPECT_EQ(k.passes, 100);
  ASSERT_EQ(k.forms.size(), 3u);
  // In the forms' order, whatever the order printed.
  EXPECT_EQ(k.forms[0].form, "scalar");
  EXPECT_EQ(k.forms[1].form, "mmx");
  EXPECT_EQ(k.forms[2].form, "sse2");
  EXPECT_DOUBLE_EQ(k.forms[1].fire.min, 4.0e-5);
  EXPECT_DOUBLE_EQ(k.forms[1].fire.median, 5.5e-5);
  EXPECT_DOUBLE_EQ(k.forms[1].zoom.min, 1.6e-5);
  EXPECT_DOUBLE_EQ(k.forms[2].zoom.median, 3.5e-5);
  // Scalar's minimum over the form's: not inverted, not the medians.
  EXPECT_DOUBLE_EQ(KernelSpeedUp(k, k.forms[2], true), 5.0);
  EXPECT_DOUBLE_EQ(KernelSpeedUp(k, k.forms[2], false), 16.0);
  EXPECT_DOUBLE_EQ(KernelSpeedUp(k, k.forms[1], true), 2.5);
  EXPECT_DOUBLE_EQ(KernelSpeedUp(k, k.forms[0], true), 1.0);
  EXPECT_EQ(KernelLines(k), (std::vector<std::string>{"  kernels alone: mmx   Fire 2.5x  Zoom 4.0x",
                                                      "  kernels alone: sse2  Fire 5.0x  Zoom 16.0x"}));
}

TEST(KernelTimes, RefusesAnOutputThatIsNotSound) {
  const std::string head = "cpu=6 repetitions=3 passes=10\n";
  const std::string scalar =
      "form=scalar stage=fire min=1e-4 median=1e-4\nform=scalar stage=zoom min=1e-4 median=1e-4\n";
  struct Case {
    std::string text;
    const char* says;
  } const cases[] = {
      {"", "printed nothing"},
      {"cpu=2-14 repetitions=3 passes=10\n" + scalar, "did not run on one CPU, but on CPUs 2-14"},
      {"repetitions=3 passes=10\n" + scalar, "first line is not"},
      {"cpu=6 repetitions=0 passes=10\n" + scalar, "first line is not"},
      {head + scalar + "form=sse2 stage=fire min=-1e-5 median=1e-5\n", "no form's time a pass"},
      {head + scalar + "form=sse2 stage=fire min=nan median=1e-5\n", "no form's time a pass"},
      {head + scalar + "form=sse2 stage=fire min=2e-5 median=1e-5\n", "no form's time a pass"},
      {head + scalar + "form=sse2 stage=blit min=1e-5 median=1e-5\n", "no form's time a pass"},
      {head + scalar + "form=sse2 stage=fire min=1e-5 median=1e-5\n", "one stage only"},
      {head + scalar + "form=scalar stage=fire min=1e-4 median=1e-4\n", "given twice"},
      {head + "form=sse2 stage=fire min=1e-5 median=1e-5\nform=sse2 stage=zoom min=1e-5 "
              "median=1e-5\n",
       "no time of the scalar form"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    KernelTimes k;
    std::string error;
    EXPECT_FALSE(ParseKernelOutput(c.text, k, error));
    EXPECT_NE(error.find(c.says), std::string::npos) << error;
  }
}

// A made-up context and one sse2 build of one run, enough for a file.
std::vector<BuildResult> OneBuild() {
  static const BuildInfo info{"emberlux-sse2", "sse2", false, 70, false, "-"};
  BuildResult b;
  b.info = info;
  ParsedReport r;
  r.figures.execution = 1.00, r.figures.framesPerSecond = 10000, r.figures.fire = 0.25;
  r.figures.zoom = 0.05, r.figures.stageSeconds = 0.30;
  r.figures.width = 800, r.figures.height = 600, r.figures.bitsPerPixel = 32;
  b.runs.push_back(r);
  b.wallSeconds.push_back(1.01);
  b.rounds.push_back(1);
  return {b};
}

TEST(KernelTimes, TheResultsFileKeepsThemApart) {
  RunContext c;
  c.runs = 1;
  c.kernels = Parsed();
  const std::string text = FormatJson(OneBuild(), c);
  const json file = json::parse(text);
  // Under its own names, beside the builds and not inside them.
  EXPECT_EQ(file["kernels"]["cpu"], 6);
  EXPECT_EQ(file["kernels"]["repetitions"], 31);
  EXPECT_EQ(file["kernels"]["passes"], 100);
  EXPECT_DOUBLE_EQ(file["kernels"]["forms"]["sse2"]["fire"]["min"].get<double>(), 2e-5);
  EXPECT_DOUBLE_EQ(file["kernels"]["forms"]["mmx"]["zoom"]["median"].get<double>(), 1.7e-5);
  EXPECT_FALSE(file["builds"][0].contains("kernels"));
  EXPECT_EQ(file["formatVersion"], 3);  // an optional object older readers pass over

  ResultSet set;
  std::string error;
  ASSERT_TRUE(ParseResults(text, "k.json", set, error)) << error;
  ASSERT_TRUE(set.kernels.measured);
  EXPECT_EQ(set.kernels.cpu, 6);
  EXPECT_EQ(set.kernels.repetitions, 31);
  EXPECT_EQ(set.kernels.passes, 100);
  ASSERT_EQ(set.kernels.forms.size(), c.kernels.forms.size());
  for (size_t i = 0; i < set.kernels.forms.size(); ++i) {
    const KernelFormTime& got = set.kernels.forms[i];
    const KernelFormTime& wrote = c.kernels.forms[i];
    EXPECT_EQ(got.form, wrote.form);
    EXPECT_DOUBLE_EQ(got.fire.min, wrote.fire.min) << got.form;
    EXPECT_DOUBLE_EQ(got.fire.median, wrote.fire.median) << got.form;
    EXPECT_DOUBLE_EQ(got.zoom.min, wrote.zoom.min) << got.form;
    EXPECT_DOUBLE_EQ(got.zoom.median, wrote.zoom.median) << got.form;
  }
  // Not timed: no object at all.
  c.kernels = KernelTimes();
  EXPECT_FALSE(json::parse(FormatJson(OneBuild(), c)).contains("kernels"));
}

TEST(KernelTimes, ABrokenObjectRefusesTheFile) {
  RunContext c;
  c.runs = 1;
  c.kernels = Parsed();
  const json good = json::parse(FormatJson(OneBuild(), c));
  struct Case {
    const char* what;
    json::json_pointer where;
    json value;
  } const cases[] = {
      {"a negative minimum", json::json_pointer("/kernels/forms/sse2/fire/min"), -1},
      {"a median under the minimum", json::json_pointer("/kernels/forms/sse2/zoom/median"), 1e-9},
      {"a time as text", json::json_pointer("/kernels/forms/mmx/fire/min"), "fast"},
      {"a CPU as text", json::json_pointer("/kernels/cpu"), "six"},
      {"no zoom", json::json_pointer("/kernels/forms/mmx/zoom"), nullptr},
      {"forms as a list", json::json_pointer("/kernels/forms"), json::array()},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.what);
    json file = good;
    file[k.where] = k.value;
    ResultSet set;
    std::string error;
    EXPECT_FALSE(ParseResults(file.dump(), "k.json", set, error));
    EXPECT_NE(error.find("kernels"), std::string::npos) << error;
  }
  // null is the object's absence.
  json file = good;
  file["kernels"] = nullptr;
  ResultSet set;
  std::string error;
  EXPECT_TRUE(ParseResults(file.dump(), "k.json", set, error)) << error;
  EXPECT_FALSE(set.kernels.measured);
}

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) lines.push_back(line);
  return lines;
}

// Every older file has no such object and reads, and shows, as before; the
// same file with the object only gains its lines, labelled, under the
// headline and among the notes, within 80 columns.
TEST(KernelTimes, OlderFilesShowNothingAndTheLinesStayApart) {
  for (const char* name : {"/compare-v1.json", "/compare-v2.json", "/compare-v3-eight-builds.json"}) {
    SCOPED_TRACE(name);
    const std::string path = std::string(EMBERLUX_FIXTURES) + name;
    ResultSet set;
    std::string error;
    ASSERT_TRUE(ReadResultsFile(path, set, error)) << error;
    EXPECT_FALSE(set.kernels.measured);
    const std::string without = GlanceText(GlanceOf(set), 80);
    EXPECT_EQ(without.find("kernels alone"), std::string::npos);

    set.kernels = Parsed();
    const std::string with = GlanceText(GlanceOf(set), 80);
    std::vector<std::string> kept;
    bool inNote = false;
    for (const std::string& line : LinesOf(with)) {
      EXPECT_LE(DisplayWidth(line), 80u) << line;
      if (line.rfind("kernels alone: each form", 0) == 0) inNote = true;
      else if (inNote && line.rfind("  ", 0) != 0) inNote = false;
      if (line.rfind("  kernels alone: ", 0) == 0 || inNote) continue;
      kept.push_back(line);
    }
    EXPECT_EQ(kept, LinesOf(without));
    EXPECT_NE(with.find("  kernels alone: sse2  Fire 5.0x  Zoom 16.0x\n"), std::string::npos)
        << with;
  }
}

}  // namespace
