// The executables end to end under SDL's dummy video driver: each runs its
// 10000 frames, exits 0 and prints its report in the exact formats.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "cpu_features.h"
#include "report_parser.h"
#include "run_process.h"

namespace {

struct Build {
  const char* name;
  bool presents;
  bool percentHeader;
  int fireNumber;
};

#if defined(__aarch64__)
const Build kBuilds[] = {
    {"emberlux-scalar", false, false, 70},      {"emberlux-neon", false, false, 70},
    {"emberlux-scalar-flip", true, false, 70},  {"emberlux-neon-flip", true, false, 70},
};
// One build of each form for the failure cases, one presenting and one not.
const char* const kFailingPair[] = {"emberlux-neon", "emberlux-scalar-flip"};
const char* const kFaultPair[] = {"emberlux-scalar", "emberlux-neon-flip"};
#else
const Build kBuilds[] = {
    {"emberlux-scalar", false, false, 70},      {"emberlux-mmx", false, false, 70},
    {"emberlux-sse2", false, false, 70},        {"emberlux-scalar-flip", true, false, 70},
    {"emberlux-mmx-flip", true, false, 70},     {"emberlux-sse2-flip", true, true, 0},
    {"emberlux-avx2", false, false, 70},        {"emberlux-avx2-flip", true, false, 70},
};
const char* const kFailingPair[] = {"emberlux-sse2", "emberlux-scalar-flip"};
const char* const kFaultPair[] = {"emberlux-mmx", "emberlux-sse2-flip"};
#endif

bool NeedsAvx2(const Build& build) { return std::string(build.name).find("avx2") != std::string::npos; }

void PrintTo(const Build& build, std::ostream* os) { *os << build.name; }

std::string PathOf(const char* name) { return std::string(EMBERLUX_BIN_DIR) + "/" + name; }

// Which SDL 1.2 the executables run against: CTest registers these tests once
// with the library they linked (EMBERLUX_SDL) and once with the compatibility
// layer's folder (EMBERLUX_SDL_COMPAT_DIR), which goes into LD_LIBRARY_PATH.
std::string SdlKind() {
  if (getenv("EMBERLUX_SDL_COMPAT_DIR")) return "compat";
  const char* kind = getenv("EMBERLUX_SDL");
  return kind ? kind : "";
}

// A run's environment: the given settings, and the library's folder.
std::vector<std::string> Environment(std::vector<std::string> settings) {
  if (const char* dir = getenv("EMBERLUX_SDL_COMPAT_DIR"))
    settings.push_back(std::string("LD_LIBRARY_PATH=") + dir);
  return settings;
}

// Runs one executable with these settings. In a cross build it runs through
// the emulator that runs this test (EMBERLUX_EMULATOR: the program and its
// options, separated by blanks). The emulator is a program of the host, so the
// dynamic loader's settings (LD_*) go to the emulated program alone (-E).
ProcessResult Launch(const char* name, const std::vector<std::string>& settings) {
#if defined(EMBERLUX_EMULATOR)
  std::vector<std::string> words;
  std::stringstream in(EMBERLUX_EMULATOR);
  for (std::string word; in >> word;) words.push_back(word);
  std::vector<std::string> arguments(words.begin() + 1, words.end());
  std::vector<std::string> environment;
  for (const std::string& setting : settings) {
    if (setting.rfind("LD_", 0) == 0) {
      arguments.push_back("-E");
      arguments.push_back(setting);
    } else {
      environment.push_back(setting);
    }
  }
  arguments.push_back(PathOf(name));
  return RunProcess(words[0], arguments, environment);
#else
  return RunProcess(PathOf(name), {}, settings);
#endif
}

class Executable : public testing::TestWithParam<Build> {};

TEST_P(Executable, RunsAndReports) {
  const Build& build = GetParam();
  if (NeedsAvx2(build) && !CpuHasAvx2()) GTEST_SKIP() << "no AVX2 on this processor";
  const ProcessResult run = Launch(build.name, Environment({"SDL_VIDEODRIVER=dummy"}));
  ASSERT_TRUE(run.started) << run.err;
  ASSERT_EQ(run.signal, 0) << DescribeEnd(run) << "\n" << run.err;
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  int lines = 0;
  for (char c : run.out) lines += c == '\n';
  EXPECT_EQ(lines, 15);  // the ten report lines with their blank lines

  ParsedReport report;
  std::string error;
  ASSERT_TRUE(ParseReport(run.out, report, error)) << error << "\n" << run.out;
  EXPECT_EQ(report.width, 800);
  EXPECT_EQ(report.height, 600);
  // The dummy driver's screen: 8 bits deep with the classic library, 32 with
  // the compatibility layer; this also shows which library was loaded.
  if (SdlKind() == "classic") {
    EXPECT_EQ(report.bitsPerPixel, 8);
  } else if (SdlKind() == "compat") {
    EXPECT_EQ(report.bitsPerPixel, 32);
  }
  EXPECT_EQ(report.percentHeader, build.percentHeader);
  EXPECT_EQ(report.fireNumber, build.fireNumber);

  // 10000 frames over the run seconds, within the rounding of both figures.
  const double slowest = 10000.0 / (report.executionSeconds + 0.005);
  const double fastest = 10000.0 / std::max(report.executionSeconds - 0.005, 0.001);
  EXPECT_GE(report.framesPerSecond, std::floor(slowest));
  EXPECT_LE(report.framesPerSecond, std::ceil(fastest));
  // The stages lie inside the run, and truncated percentages never pass 100.
  EXPECT_LE(report.stageSeconds, report.executionSeconds + 0.01);
  EXPECT_LE(report.firePercent + report.zoomPercent + report.blitPercent, 100);
  EXPECT_GT(report.fireSeconds, 0.0);
  if (!build.presents) {
    EXPECT_LE(report.blitSeconds, 0.05);  // back-to-back clock readings only
  }
}

INSTANTIATE_TEST_SUITE_P(All, Executable, testing::ValuesIn(kBuilds),
                         [](const testing::TestParamInfo<Build>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Without a usable video driver: one line on standard error, nothing on
// standard output, a non-zero exit and no crash.
TEST(ExecutableFailure, NoVideoDriver) {
  for (const char* name : kFailingPair) {
    const ProcessResult run =
        Launch(name, Environment({"SDL_VIDEODRIVER=no-such-driver", "DISPLAY="}));
    ASSERT_TRUE(run.started) << run.err;
    EXPECT_EQ(run.signal, 0) << name;
    EXPECT_EQ(run.exitStatus, 1) << name;
    EXPECT_EQ(run.out, "") << name;
    EXPECT_EQ(run.err.rfind("emberlux: cannot start SDL video: ", 0), 0u) << run.err;
    EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
  }
}

}  // namespace

#if !defined(__aarch64__)
namespace {

// The AVX2 builds refuse an older processor before touching SDL.
TEST(ExecutableFailure, Avx2BuildRefusesAProcessorWithoutAvx2) {
  const ProcessResult run = RunProcess(PathOf("emberlux-avx2-pretend-old-cpu"), {},
                                       Environment({"SDL_VIDEODRIVER=dummy"}));
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.out, "");
  EXPECT_EQ(run.err,
            "emberlux: this build needs a processor with AVX2, and an operating system that "
            "saves its registers\n");
}

}  // namespace
#endif

namespace {

// Start-up failures injected into the real executables by a preloaded shim:
// each is one line on standard error, exit status 1, no report and no crash.
TEST(ExecutableFailure, StartUpFailuresAreReportedCleanly) {
#if defined(__SANITIZE_ADDRESS__)
  GTEST_SKIP() << "the shim cannot be preloaded ahead of AddressSanitizer's runtime";
#endif
  struct Case {
    const char* fault;
    const char* message;
  } cases[] = {
      {"video-mode", "emberlux: cannot set the 800x600 video mode: injected: no 800x600 mode\n"},
      {"fire-buffer", "emberlux: out of memory for the fire buffer\n"},
      {"picture", "emberlux: out of memory for the offscreen picture\n"},
      {"surface", "emberlux: cannot create the offscreen surface: injected: out of memory\n"},
  };
  for (const char* name : kFaultPair)
    for (const Case& c : cases) {
      const ProcessResult run =
          Launch(name, Environment({"SDL_VIDEODRIVER=dummy", std::string("LD_PRELOAD=") + FAULT_SHIM,
                                    std::string("EMBERLUX_FAULT=") + c.fault}));
      ASSERT_TRUE(run.started) << run.err;
      EXPECT_EQ(run.signal, 0) << name << " " << c.fault;
      EXPECT_EQ(run.exitStatus, 1) << name << " " << c.fault;
      EXPECT_EQ(run.out, "") << name << " " << c.fault;
      EXPECT_EQ(run.err, c.message) << name;
    }
}

}  // namespace
