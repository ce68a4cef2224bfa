// Every executable end to end under SDL's dummy video driver: each runs its
// 10000 frames, exits 0, prints its report in the exact formats, writes its
// unrounded totals when asked and leaves the fire buffer and picture of the
// reference run; a failure at start-up is one line on standard error and
// exit status 1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "asked_sve_length.h"
#include "known_builds.h"
#include "cpu_features.h"
#include "processor_has.h"
#include "fire_reference.h"
#include "printout_parser.h"
#include "file_text.h"
#include "inherited_output.h"
#include "run_process.h"
#include "temp_folder.h"

// What a failing case prints for its build.
void PrintTo(const BuildInfo& build, std::ostream* os) { *os << build.name; }

namespace {

// The builds as the build configuration lists them: kernel, presenting,
// fire sources and header form of each.
using Build = BuildInfo;

#if defined(__aarch64__)
// One build of each form for the failure cases, one presenting and one not.
const char* const kFailingPair[] = {"emberlux-neon", "emberlux-scalar-flip"};
const char* const kFaultPair[] = {"emberlux-scalar", "emberlux-neon-flip"};
#elif defined(__riscv)
const char* const kFailingPair[] = {"emberlux-rvv", "emberlux-scalar-flip"};
const char* const kFaultPair[] = {"emberlux-scalar", "emberlux-rvv-flip"};
#else
const char* const kFailingPair[] = {"emberlux-sse2", "emberlux-scalar-flip"};
const char* const kFaultPair[] = {"emberlux-mmx", "emberlux-sse2-flip"};
#endif

// A build this processor cannot run (AVX2 without AVX2, SVE without SVE) is
// skipped, but for an SVE build in a test registered for one SVE vector
// length (under the emulator): there no SVE is a failure. The x86 sets are
// read from /proc/cpuinfo, not taken on the program's own word: a processor
// check that wrongly said no would otherwise pass as a skip.
bool CannotRunHere(const Build& build) {
  if (std::string(build.needs) == "sve" && AskedSveBytes() > 0) return false;
  return !ProcessorHas(build.needs);  // asked apart from the builds' own check
}

// The builds are in the folder the runner reads; the stand-in builds (named
// "-pretend-") live with the test programs, never among them.
std::string PathOf(const char* name) {
  const bool standIn = std::string(name).find("-pretend-") != std::string::npos;
  return std::string(standIn ? EMBERLUX_TESTS_BIN_DIR : EMBERLUX_BIN_DIR) + "/" + name;
}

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

// Settings that preload a test library into a run. Under AddressSanitizer the
// library comes ahead of the sanitizer's runtime, which the runtime refuses
// unless told that the order is meant: the library forwards every call it
// takes over, to the sanitizer's own functions among others.
std::vector<std::string> Preloading(std::vector<std::string> settings, const char* library) {
  settings.push_back(std::string("LD_PRELOAD=") + library);
#if defined(__SANITIZE_ADDRESS__)
  const char* options = getenv("ASAN_OPTIONS");
  settings.push_back("ASAN_OPTIONS=" + std::string(options ? options : "") +
                     (options && *options ? ":" : "") + "verify_asan_link_order=0");
#endif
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

// The figures of a totals line, read with a pattern of its whole exact form.
struct TotalsLine {
  int64_t runNs = -1, fireNs = -1, zoomNs = -1, blitNs = -1, frames = -1;
};

bool ReadTotalsLine(const std::string& text, TotalsLine& totals) {
  static const std::regex form(
      "emberlux-totals run_ns=([0-9]+) fire_ns=([0-9]+) zoom_ns=([0-9]+) blit_ns=([0-9]+) "
      "frames=([0-9]+)\\n");
  std::smatch match;
  if (!std::regex_match(text, match, form)) return false;
  totals.runNs = std::stoll(match[1]);
  totals.fireNs = std::stoll(match[2]);
  totals.zoomNs = std::stoll(match[3]);
  totals.blitNs = std::stoll(match[4]);
  totals.frames = std::stoll(match[5]);
  return true;
}

// The report from its run time on, as every build prints it under the
// stepped clock (see stepped_clock_shim.cpp): whole milliseconds 270007 for
// the run, 10000 frames over that is 37.04 a second; Fire 20 s, Zoom 30 s and
// Blit 40 s of the 90 s summed, each share truncated.
std::string SteppedReport(const Build& build) {
  const std::string header = build.percentHeader
                                 ? std::string(" - DoEmberlux() 90.00s - 100%\n")
                                 : " - DoEmberlux() 90.00s - Fire number " +
                                       std::to_string(build.sources) + "\n";
  return "  - Execution time: 270.01 seg\n"
         "  - 37 frames per second\n"
         "\n\n" + header +
         "   + Fire: 20.00s - 22%\n"
         "   + Zoom: 30.00s - 33%\n"
         "   + Blit: 40.00s - 44%\n\n\n";
}

// The stepped clock's readings of a whole run: the clock's start, the run's
// two and six a frame.
constexpr const char kSteppedReadings[] = "60003\n";

// The report from its run time on ("" when there is none).
std::string FromRunTime(const std::string& out) {
  const size_t start = out.find("  - Execution time:");
  return start == std::string::npos ? "" : out.substr(start);
}

class Executable : public testing::TestWithParam<Build> {};

TEST_P(Executable, RunsAndReports) {
  const Build& build = GetParam();
  if (CannotRunHere(build)) GTEST_SKIP() << "this processor has no " << build.needs;
  // With the unrounded totals asked for: the report stays what it is.
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty()) << "cannot make a temporary folder";
  const InheritedFile totalsFile(folder.File("totals"));
  ASSERT_GE(totalsFile.fd, 0) << "cannot open " << totalsFile.path;
  const ProcessResult run =
      Launch(build.name, Environment({"SDL_VIDEODRIVER=dummy", totalsFile.Request()}));
  ASSERT_TRUE(run.started) << run.err;
  ASSERT_EQ(run.signal, 0) << DescribeEnd(run) << "\n" << run.err;
  ASSERT_EQ(run.exitStatus, 0) << run.err;

  int lines = 0;
  for (char c : run.out) lines += c == '\n';
  EXPECT_EQ(lines, 15);  // the ten report lines with their blank lines

  Printout report;
  std::string error;
  ASSERT_TRUE(ParsePrintout(run.out, report, error)) << error << "\n" << run.out;
  EXPECT_EQ(report.figures.width, 800);
  EXPECT_EQ(report.figures.height, 600);
  // The dummy driver's screen: 8 bits deep with the classic library, 32 with
  // the compatibility layer; this also shows which library was loaded.
  if (SdlKind() == "classic") {
    EXPECT_EQ(report.figures.bitsPerPixel, 8);
  } else if (SdlKind() == "compat") {
    EXPECT_EQ(report.figures.bitsPerPixel, 32);
  }
  EXPECT_EQ(report.percentHeader, build.percentHeader);
  EXPECT_EQ(report.fireNumber, build.percentHeader ? 0 : build.sources);

  // 10000 frames over the run seconds, within the rounding of both figures.
  const double slowest = 10000.0 / (report.figures.execution + 0.005);
  const double fastest = 10000.0 / std::max(report.figures.execution - 0.005, 0.001);
  EXPECT_GE(report.figures.framesPerSecond, std::floor(slowest));
  EXPECT_LE(report.figures.framesPerSecond, std::ceil(fastest));
  // The stages lie inside the run, and truncated percentages never pass 100.
  EXPECT_LE(report.figures.stageSeconds, report.figures.execution + 0.01);
  EXPECT_LE(report.figures.firePercent + report.figures.zoomPercent + report.figures.blitPercent, 100);
  EXPECT_GT(report.figures.fire, 0.0);
  if (!build.presents) {
    EXPECT_LE(report.figures.blit, 0.05);  // back-to-back clock readings only
  }

  // The totals are sums of the readings the report rounds: the run within a
  // millisecond of its printed time, each stage within a millisecond a frame
  // of its printed total (each figure printed to 5 ms), and the stages inside
  // the run.
  TotalsLine totals;
  const std::string line = Slurp(totalsFile.path);
  ASSERT_TRUE(ReadTotalsLine(line, totals)) << "the totals line: \"" << line << "\"";
  EXPECT_EQ(totals.frames, 10000);
  const double printing = 0.005 + 1e-9;
  EXPECT_NEAR(totals.runNs / 1e9, report.figures.execution, 0.001 + printing);
  const struct {
    const char* stage;
    int64_t ns;
    double printedSeconds;
  } stages[] = {{"Fire", totals.fireNs, report.figures.fire},
                {"Zoom", totals.zoomNs, report.figures.zoom},
                {"Blit", totals.blitNs, report.figures.blit}};
  for (const auto& stage : stages)
    EXPECT_NEAR(stage.ns / 1e9, stage.printedSeconds, totals.frames * 0.001 + printing)
        << stage.stage;
  EXPECT_GT(totals.fireNs, 0);
  EXPECT_LE(totals.fireNs + totals.zoomNs + totals.blitNs, totals.runNs);
  EXPECT_EQ(run.err.find("emberlux-totals"), std::string::npos) << run.err;
}

std::vector<uint8_t> ReadBytes(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Where two byte strings of one length first differ, and how many bytes do.
std::string Difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& expected,
                       int rowBytes) {
  size_t first = got.size(), count = 0;
  for (size_t i = 0; i < got.size(); ++i)
    if (got[i] != expected[i]) {
      if (first == got.size()) first = i;
      ++count;
    }
  if (count == 0) return "";
  return std::to_string(count) + " bytes differ, the first at row " +
         std::to_string(first / rowBytes) + ", column " + std::to_string(first % rowBytes) +
         ": " + std::to_string(got[first]) + " instead of " + std::to_string(expected[first]);
}

// The frame loop as built: after its whole run, each executable's fire buffer
// and picture equal byte for byte those of the reference run, the seeding,
// Fire and Zoom models over the same 10000 frames with the same rand()
// sequence (never seeded, which is srand(1)), the build's number of sources
// and its band (the MMX Fire filters one byte further on, which shows in the
// buffer's byte 118800). A preloaded shim saves both as the renderer frees them.
//
// The same run is the stepped clock's run without a request for the totals
// (ReportsTheStageTotalsOfASteppedClock makes the one with it): the report
// and the number of clock readings are those of that run, and nothing is
// written to a descriptor the program was given but not asked to use.
TEST_P(Executable, LeavesTheReferenceFireAndPicture) {
  const Build& build = GetParam();
  if (CannotRunHere(build)) GTEST_SKIP() << "this processor has no " << build.needs;
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty()) << "cannot make a temporary folder";
  const std::string bufferFile = folder.File("fire-buffer"), pictureFile = folder.File("picture"),
                    placeFile = folder.File("picture-place"),
                    readingsFile = folder.File("readings");
  const InheritedFile unasked(folder.File("unasked"));
  ASSERT_GE(unasked.fd, 0) << "cannot open " << unasked.path;
  const std::string shims = std::string(FINAL_STATE_SHIM) + ":" + STEPPED_CLOCK_SHIM;
  const ProcessResult run = Launch(
      build.name,
      Environment(Preloading({"SDL_VIDEODRIVER=dummy", "EMBERLUX_FIRE_BUFFER=" + bufferFile,
                              "EMBERLUX_PICTURE=" + pictureFile,
                              "EMBERLUX_PICTURE_PLACE=" + placeFile,
                              "EMBERLUX_CLOCK_READINGS=" + readingsFile},
                             shims.c_str())));
  ASSERT_TRUE(run.started) << run.err;
  ASSERT_EQ(run.exitStatus, 0) << DescribeEnd(run) << "\n" << run.err;
  EXPECT_EQ(FromRunTime(run.out), SteppedReport(build));
  EXPECT_EQ(Slurp(readingsFile), kSteppedReadings);
  EXPECT_EQ(Slurp(unasked.path), "") << "written to a descriptor without being asked";
  EXPECT_EQ(run.err.find("emberlux-totals"), std::string::npos) << run.err;

  srand(1);
  const int spreadFirst = std::string(build.kernel) == "mmx" ? 40001 : 40000;
  // Grey is matched against the picture's first palette, all one colour in
  // either library, so the top rows hold entry 0.
  const ReferenceRun expected = RunReference(10000, build.sources, spreadFirst, 0);

  const std::vector<uint8_t> buffer = ReadBytes(bufferFile), picture = ReadBytes(pictureFile);
  ASSERT_EQ(buffer.size(), expected.buffer.size()) << "the fire buffer was not saved whole";
  ASSERT_EQ(picture.size(), expected.picture.size()) << "the picture was not saved whole";
  EXPECT_EQ(Difference(buffer, expected.buffer, 400), "") << "in the fire buffer";
  EXPECT_EQ(Difference(picture, expected.picture, 800), "") << "in the picture";
  // The picture's storage on a 64-byte boundary, rows 800 bytes apart: no
  // 32-byte store of a Zoom straddles a 32-byte boundary.
  std::ifstream place(placeFile);
  size_t offset = 1;
  int pitch = 0;
  place >> offset >> pitch;
  EXPECT_EQ(offset, 0u) << "the picture starts " << offset << " bytes past a 64-byte boundary";
  EXPECT_EQ(pitch, 800);
}

// The frame loop's stage totals, the report's every figure and the unrounded
// totals line, through the real executable, under a stand-in clock that moves
// by known steps from each reading to the next (see stepped_clock_shim.cpp),
// steps whose sub-millisecond parts make each stage's whole milliseconds
// (Fire 2, Zoom 3, Blit 4 a frame) differ from its nanoseconds (1.5, 2.3, 3.7
// ms). A total fed from the wrong stage, a bracket that reuses another's
// reading, a figure printed from the wrong total, a nanosecond total made
// from rounded readings or from readings of its own shows here in every
// build, as does a reading added or dropped for the request.
TEST_P(Executable, ReportsTheStageTotalsOfASteppedClock) {
  const Build& build = GetParam();
  if (CannotRunHere(build)) GTEST_SKIP() << "this processor has no " << build.needs;
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty()) << "cannot make a temporary folder";
  const std::string readingsFile = folder.File("readings");
  const InheritedFile totalsFile(folder.File("totals"));
  ASSERT_GE(totalsFile.fd, 0) << "cannot open " << totalsFile.path;
  const ProcessResult run = Launch(
      build.name, Environment(Preloading({"SDL_VIDEODRIVER=dummy", totalsFile.Request(),
                                          "EMBERLUX_CLOCK_READINGS=" + readingsFile},
                                         STEPPED_CLOCK_SHIM)));
  ASSERT_TRUE(run.started) << run.err;
  ASSERT_EQ(run.exitStatus, 0) << DescribeEnd(run) << "\n" << run.err;
  ASSERT_NE(FromRunTime(run.out), "") << run.out;
  EXPECT_EQ(FromRunTime(run.out), SteppedReport(build));
  EXPECT_EQ(Slurp(readingsFile), kSteppedReadings);
  // Unrounded: a run of 270007.6 ms, Fire 15 s, Zoom 23 s, Blit 37 s.
  EXPECT_EQ(Slurp(totalsFile.path),
            "emberlux-totals run_ns=270007600000 fire_ns=15000000000 zoom_ns=23000000000 "
            "blit_ns=37000000000 frames=10000\n");
}

INSTANTIATE_TEST_SUITE_P(All, Executable, testing::ValuesIn(KnownBuilds()),
                         [](const testing::TestParamInfo<Build>& info) {
                           std::string name = info.param.name;
                           for (char& c : name)
                             if (c == '-') c = '_';
                           return name;
                         });

// Start-up failures of the real executables: each is one line on standard
// error, exit status 1, nothing on standard output and no crash. A preloaded
// shim makes one start-up step fail as a machine without a video mode or
// memory would (see fault_shim.cpp).
struct StartUpFailure {
  std::string name;        // of the case
  const char* executable;
  std::vector<std::string> settings;
  const char* fault;       // for the shim, or null
  std::string message;     // the whole of standard error
  bool messageIsStart;     // only its start is known (SDL's own words follow)
};

void PrintTo(const StartUpFailure& failure, std::ostream* os) { *os << failure.name; }

std::vector<StartUpFailure> StartUpFailures() {
  std::vector<StartUpFailure> cases;
  for (const char* executable : kFailingPair) {
    std::string name = std::string("no_video_driver_") + (executable + 9);  // past "emberlux-"
    std::replace(name.begin(), name.end(), '-', '_');
    cases.push_back({name, executable, {"SDL_VIDEODRIVER=no-such-driver", "DISPLAY="}, nullptr,
                     "emberlux: cannot start SDL video: ", true});
  }
#if defined(__aarch64__)
  // An SVE build refuses a processor without SVE before touching SDL: its
  // test build links a processor check that finds none, and under the
  // emulator the real executables run on processors without SVE (qemu reads
  // QEMU_CPU). Without the check they would die of an illegal instruction.
  const std::string noSve =
      "emberlux: this build needs a processor with SVE, and an operating system that enables it\n";
  cases.push_back({"sve_refuses_without_it_pretend", "emberlux-sve-pretend-no-sve",
                   {"SDL_VIDEODRIVER=dummy"}, nullptr, noSve, false});
  // The compiler's SVE form alike: its stage code holds whatever SVE the
  // compiler made.
  cases.push_back({"auto_sve_refuses_without_it_pretend", "emberlux-auto-sve-pretend-no-sve",
                   {"SDL_VIDEODRIVER=dummy"}, nullptr, noSve, false});
#if defined(EMBERLUX_EMULATOR)
  cases.push_back({"sve_refuses_a_cortex_a57", "emberlux-sve",
                   {"SDL_VIDEODRIVER=dummy", "QEMU_CPU=cortex-a57"}, nullptr, noSve, false});
  cases.push_back({"sve_refuses_max_with_sve_off", "emberlux-sve-flip",
                   {"SDL_VIDEODRIVER=dummy", "QEMU_CPU=max,sve=off"}, nullptr, noSve, false});
  cases.push_back({"auto_sve_refuses_a_cortex_a57", "emberlux-auto-sve",
                   {"SDL_VIDEODRIVER=dummy", "QEMU_CPU=cortex-a57"}, nullptr, noSve, false});
#endif
#elif defined(__x86_64__)
  // An AVX2 build refuses an older processor before touching SDL: its test
  // build links a processor check that finds no AVX2. An AVX-512 build the
  // same way, with a check that finds no AVX-512; and the compiler's forms of
  // both sets as the hand-written ones.
  const std::string noAvx2 = "emberlux: this build needs a processor with AVX2, and an "
                             "operating system that saves its registers\n";
  const std::string noAvx512 = "emberlux: this build needs a processor with AVX-512F and "
                               "AVX-512BW, and an operating system that saves their registers\n";
  const struct {
    const char* name;
    const char* executable;
    const std::string& message;
  } older[] = {
      {"avx2_refuses_an_older_processor", "emberlux-avx2-pretend-old-cpu", noAvx2},
      {"avx512_refuses_an_older_processor", "emberlux-avx512-pretend-old-cpu", noAvx512},
      {"auto_avx2_refuses_an_older_processor", "emberlux-auto-avx2-pretend-old-cpu", noAvx2},
      {"auto_avx512_refuses_an_older_processor", "emberlux-auto-avx512-pretend-old-cpu",
       noAvx512},
  };
  for (const auto& o : older)
    cases.push_back({o.name, o.executable, {"SDL_VIDEODRIVER=dummy"}, nullptr, o.message, false});
#elif defined(__riscv) && defined(EMBERLUX_EMULATOR)
  // An RVV build refuses a processor without V before touching SDL: the
  // emulator runs it on one (its QEMU_CPU for this run alone).
  for (const char* executable : {"emberlux-rvv", "emberlux-rvv-flip", "emberlux-auto-rvv"}) {
    std::string name = std::string("rvv_refuses_a_processor_without_v_") + (executable + 9);
    std::replace(name.begin(), name.end(), '-', '_');
    cases.push_back({name, executable, {"SDL_VIDEODRIVER=dummy", "QEMU_CPU=rv64,v=false"},
                     nullptr,
                     "emberlux: this build needs a processor with the RISC-V vector extension "
                     "1.0, and an operating system that saves its registers\n",
                     false});
  }
#endif
  const struct {
    const char* fault;
    const char* message;
  } faults[] = {
      {"video-mode", "emberlux: cannot set the 800x600 video mode: injected: no 800x600 mode\n"},
      {"fire-buffer", "emberlux: out of memory for the fire buffer\n"},
      {"picture", "emberlux: out of memory for the offscreen picture\n"},
      {"surface", "emberlux: cannot create the offscreen surface: injected: out of memory\n"},
  };
  for (const char* executable : kFaultPair)
    for (const auto& f : faults) {
      std::string name = std::string(f.fault) + "_" + (executable + 9);  // past "emberlux-"
      std::replace(name.begin(), name.end(), '-', '_');
      cases.push_back({name, executable, {"SDL_VIDEODRIVER=dummy"}, f.fault, f.message, false});
    }
  return cases;
}

class StartUp : public testing::TestWithParam<StartUpFailure> {};

TEST_P(StartUp, FailsWithOneLineAndStatusOne) {
  const StartUpFailure& c = GetParam();
  std::vector<std::string> settings = c.settings;
  if (c.fault) {
    settings.push_back(std::string("EMBERLUX_FAULT=") + c.fault);
    settings = Preloading(settings, FAULT_SHIM);
  }
  const ProcessResult run = Launch(c.executable, Environment(settings));
  ASSERT_TRUE(run.started) << run.err;
  EXPECT_EQ(run.signal, 0) << DescribeEnd(run);
  EXPECT_EQ(run.exitStatus, 1) << DescribeEnd(run);
  EXPECT_EQ(run.out, "");
  if (c.messageIsStart) {
    EXPECT_EQ(run.err.rfind(c.message, 0), 0u) << run.err;
  } else {
    EXPECT_EQ(run.err, c.message);
  }
  EXPECT_EQ(std::count(run.err.begin(), run.err.end(), '\n'), 1) << run.err;
}

INSTANTIATE_TEST_SUITE_P(All, StartUp, testing::ValuesIn(StartUpFailures()),
                         [](const testing::TestParamInfo<StartUpFailure>& info) {
                           return info.param.name;
                         });

}  // namespace
