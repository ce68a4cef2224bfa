// What the executables refuse to report as a success: a report that could
// not be written, and a run on SDL's text-mode video drivers, which would draw
// the fire as characters into the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include "run_process.h"

namespace {

// The command that runs an executable: itself, or in a cross build the
// emulator that runs this test with the executable after its options.
std::vector<std::string> Command(const char* name) {
  std::vector<std::string> words;
#if defined(EMBERLUX_EMULATOR)
  std::stringstream in(EMBERLUX_EMULATOR);
  for (std::string word; in >> word;) words.push_back(word);
#endif
  words.push_back(std::string(EMBERLUX_BIN_DIR) + "/" + name);
  return words;
}

ProcessResult RunBuild(const char* name, const std::vector<std::string>& settings) {
  std::vector<std::string> words = Command(name);
  return RunProcess(words[0], std::vector<std::string>(words.begin() + 1, words.end()), settings);
}

TEST(Refusal, AReportThatCannotBeWrittenIsAFailure) {
  std::vector<std::string> arguments = {"-c", "exec \"$@\" >/dev/full", "sh"};
  for (const std::string& word : Command("emberlux-scalar")) arguments.push_back(word);
  const ProcessResult run = RunProcess("/bin/sh", arguments, {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "emberlux: cannot write the report: No space left on device\n");
}

// On a display that is not there, the classic library falls back to its
// text-mode drivers; the layer over SDL 2 has none and fails to start video,
// or with SDL 2.32 (Debian 13) falls back to SDL 2's offscreen driver.
TEST(Refusal, NoTextModeDriverUnlessNamed) {
  for (const char* name : {"emberlux-scalar-flip", "emberlux-scalar"}) {
    const ProcessResult run = RunBuild(name, {"DISPLAY=:99", "SDL_VIDEODRIVER=", "TERM=xterm"});
    EXPECT_EQ(run.exitStatus, 1) << name;
    EXPECT_EQ(run.signal, 0) << name;
    const size_t refusal = run.err.find(
        "emberlux: no usable display: SDL fell back to its text-mode video driver ");
    const size_t offscreen = run.err.find(
        "emberlux: no usable display: SDL fell back to its offscreen video driver offscreen "
        "(set SDL_VIDEODRIVER=offscreen to use it anyway)");
    const bool noVideo = run.err.find("emberlux: cannot start SDL video") != std::string::npos;
    if (getenv("EMBERLUX_SDL") && std::string(getenv("EMBERLUX_SDL")) == "classic") {
      EXPECT_NE(refusal, std::string::npos) << run.err;
    } else {
      EXPECT_TRUE(refusal != std::string::npos || offscreen != std::string::npos || noVideo)
          << run.err;
    }
    EXPECT_EQ(run.out.find("Emberlux"), std::string::npos) << name;  // no report
  }
}

}  // namespace
