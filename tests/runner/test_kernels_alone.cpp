// The runner's forms timed alone, end to end: over the real builds with
// --kernels (the JSON's object, the glance's labelled lines, the wide
// table's and the Markdown's block), at the end of a plan short of its
// precision without being asked, never with --no-kernels, and a missing or
// failing emberlux-kernels said in one line while the table goes on.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "run_process.h"
#include "standin_builds.h"

namespace {

using nlohmann::json;

const std::string kBuilds = EMBERLUX_BIN_DIR;
const std::string kCompare = kBuilds + "/emberlux-compare";

// The CPU of the placement line: "CPU 6, for every build" -> 6.
int PlacedCpu(const json& file) {
  const std::string placement = file["context"]["placement"];
  return placement.rfind("CPU ", 0) == 0 ? std::atoi(placement.c_str() + 4) : -1;
}

// The figure after `stage` ("Fire ") on a line: "Fire 4.7x" -> 4.7.
double SpeedOn(const std::string& line, const std::string& stage) {
  const size_t at = line.find(stage);
  return at == std::string::npos ? 0 : std::atof(line.c_str() + at + stage.size());
}

TEST(KernelsAlone, RealBuildsWithKernels) {
  const std::string dir = UniqueFolder("kernels-real");
  const ProcessResult run =
      RunProcess(kCompare, {"--dummy", "--runs", "1", "--only", "scalar,sse2", "--kernels",
                            "--json", dir + "/r.json", "--markdown", dir + "/r.md"},
                 {"COLUMNS=80"});
  ASSERT_EQ(run.exitStatus, 0) << run.err;
  const json file = json::parse(Slurp(dir + "/r.json"));
  ASSERT_TRUE(file.contains("kernels")) << run.err;
  const json& k = file["kernels"];
  // On the builds' CPU, for scalar and the forms that ran, nothing else.
  EXPECT_EQ(k["cpu"].get<int>(), PlacedCpu(file)) << file["context"]["placement"];
  EXPECT_GE(k["repetitions"].get<int>(), 5);
  EXPECT_GE(k["passes"].get<int>(), 10);
  ASSERT_EQ(k["forms"].size(), 2u) << k;
  for (const char* form : {"scalar", "sse2"})
    for (const char* stage : {"fire", "zoom"}) {
      const double min = k["forms"][form][stage]["min"], median = k["forms"][form][stage]["median"];
      EXPECT_GT(min, 0) << form << " " << stage;
      EXPECT_GE(median, min) << form << " " << stage;
    }
  // The builds' own figures are still the builds': no build carries them.
  for (const json& b : file["builds"]) EXPECT_FALSE(b.contains("kernels"));

  // The glance: a labelled line for SSE2 under the headline, within 80
  // columns, whose Fire is scalar's time over SSE2's (a loose bound: > 1).
  std::string line;
  size_t headline = std::string::npos, table = std::string::npos, at = 0;
  for (const std::string& l : Lines(run.out)) {
    EXPECT_LE(l.size(), 80u) << l;
    if (l.rfind("What each form buys", 0) == 0) headline = at;
    if (l.rfind("build ", 0) == 0 && table == std::string::npos) table = at;
    if (l.rfind("  kernels alone: sse2 ", 0) == 0) {
      line = l;
      EXPECT_GT(at, headline);
      EXPECT_LT(at, table);
    }
    ++at;
  }
  ASSERT_FALSE(line.empty()) << run.out;
  EXPECT_GT(SpeedOn(line, "Fire "), 1.0) << line;
  EXPECT_GT(SpeedOn(line, "Zoom "), 1.0) << line;
  EXPECT_NE(run.out.find("kernels alone: each form's Fire and Zoom timed on their own"),
            std::string::npos) << run.out;
  EXPECT_NE(run.err.find("timing each form's Fire and Zoom alone"), std::string::npos) << run.err;
  // The Markdown's block of its own.
  const std::string md = Slurp(dir + "/r.md");
  EXPECT_NE(md.find("## The forms alone, apart from the builds"), std::string::npos) << md;
  EXPECT_NE(md.find("| sse2 | "), std::string::npos) << md;
}

// The runner over stand-ins, with an emberlux-kernels of the test's
// choosing beside them (or none), in a folder of its own.
std::string StandInsWith(const std::string& kernels) {
  const std::string dir = UniqueFolder("kernels-standins");
  GoodStandIn(dir, "emberlux-scalar");
  GoodStandIn(dir, "emberlux-mmx", "", 0.4);
  if (kernels == "real") {
    EXPECT_EQ(symlink((kBuilds + "/emberlux-kernels").c_str(), (dir + "/emberlux-kernels").c_str()),
              0);
  } else if (!kernels.empty()) {
    const std::string path = dir + "/emberlux-kernels";
    std::ofstream(path) << "#!/bin/sh\n" << kernels << "\n";
    chmod(path.c_str(), 0755);
  }
  return dir;
}

// The script `good` as if it had been pinned to `cpu` whatever it was asked.
std::string OnCpu(const std::string& good, const std::string& cpu) {
  std::string script = good;
  script.replace(script.find("$4"), 2, cpu);
  return script;
}

TEST(KernelsAlone, WhenTheyRunAndWhenTheyFail) {
  const std::string good =
      "echo cpu=$4 repetitions=3 passes=10\n"
      "echo form=scalar stage=fire min=1e-4 median=1e-4\n"
      "echo form=scalar stage=zoom min=5e-5 median=6e-5\n"
      "echo form=mmx stage=fire min=4e-5 median=4e-5\n"
      "echo form=mmx stage=zoom min=1e-5 median=2e-5";
  struct Case {
    const char* what;
    std::string kernels;              // the program beside the builds ("real": the real one)
    std::vector<std::string> options;
    bool timed;
    const char* says;  // on standard error; "" for nothing of the kind
  } const cases[] = {
      {"asked for, missing", "", {"--kernels", "--runs", "1"}, false, "is missing"},
      {"asked for, failing", "echo boom >&2; exit 3", {"--kernels", "--runs", "1"}, false,
       "exit status 3; its standard error: boom"},
      {"asked for, printing nonsense", "echo hello", {"--kernels", "--runs", "1"}, false,
       "first line is not"},
      {"asked for, on another CPU", OnCpu(good, "4094"), {"--kernels", "--runs", "1"}, false,
       "ran on CPU 4094, not on CPU"},
      {"asked for, sound", good, {"--kernels", "--runs", "1"}, true, ""},
      {"not asked for, a fixed count", good, {"--runs", "2"}, false, ""},
      {"a plan that ends short", "real", {"--precision", "1", "--max-time", "3s"}, true, ""},
      {"a plan that ends short, --no-kernels", "real",
       {"--precision", "1", "--max-time", "3s", "--no-kernels"}, false, ""},
      {"a plan that gets there", good, {"--precision", "40", "--max-time", "60s"}, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const std::string dir = StandInsWith(c.kernels);
    std::vector<std::string> args = {"--dummy", "--bin", dir, "--only", "scalar,mmx", "--json",
                                     dir + "/r.json"};
    args.insert(args.end(), c.options.begin(), c.options.end());
    const ProcessResult run = RunProcess(kCompare, args, {"COLUMNS=80"});
    EXPECT_EQ(run.exitStatus, 0) << run.err;  // the table goes on either way
    EXPECT_NE(run.out.find("What each form buys"), std::string::npos) << run.out;
    const json file = json::parse(Slurp(dir + "/r.json"));
    EXPECT_EQ(file.contains("kernels"), c.timed) << run.err;
    EXPECT_EQ(run.out.find("kernels alone: mmx") != std::string::npos, c.timed) << run.out;
    const std::string failed = "emberlux-compare: the forms are not timed alone: ";
    if (*c.says) {
      const size_t at = run.err.find(failed);
      ASSERT_NE(at, std::string::npos) << run.err;
      const std::string said = run.err.substr(at, run.err.find('\n', at) - at);
      EXPECT_NE(said.find(c.says), std::string::npos) << said;
      EXPECT_EQ(run.err.find(failed, at + 1), std::string::npos) << "said once: " << run.err;
    } else {
      EXPECT_EQ(run.err.find(failed), std::string::npos) << run.err;
    }
    if (c.kernels == good && c.timed) {
      EXPECT_NE(run.out.find("  kernels alone: mmx  Fire 2.5x  Zoom 5.0x"), std::string::npos)
          << run.out;
    }
  }
}

TEST(KernelsAlone, KernelsAndNoKernelsContradict) {
  const ProcessResult run = RunProcess(kCompare, {"--dummy", "--kernels", "--no-kernels"}, {});
  EXPECT_EQ(run.exitStatus, 2);
  EXPECT_NE(run.err.find("--kernels and --no-kernels contradict each other"), std::string::npos)
      << run.err;
}

}  // namespace
