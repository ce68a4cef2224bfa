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

// On a display that is not there, SDL would end on a text-mode driver (the
// classic library's libcaca switches the terminal to its alternate screen
// and clears its title while it starts): the build names x11 itself, so the
// start fails instead, with nothing sent to the terminal. With no display
// at all it refuses before SDL starts, saying what would work. A driver the
// user names is honoured: offscreen is SDL 2's (the layer's) alone.
TEST(Refusal, NoTextModeDriverUnlessNamed) {
  struct Case {
    std::vector<std::string> settings;
    std::string says;
  } cases[] = {
      {{"DISPLAY=:99", "SDL_VIDEODRIVER=", "TERM=xterm"}, "emberlux: cannot start SDL video"},
      {{"DISPLAY=", "WAYLAND_DISPLAY=", "SDL_VIDEODRIVER=", "TERM=xterm"},
       "emberlux: no display (DISPLAY is not set): run it on a display, under xvfb-run, or with "
       "SDL_VIDEODRIVER=dummy for no window\n"},
  };
  for (const Case& c : cases)
    for (const char* name : {"emberlux-scalar-flip", "emberlux-scalar"}) {
      const ProcessResult run = RunBuild(name, c.settings);
      EXPECT_EQ(run.exitStatus, 1) << name;
      EXPECT_EQ(run.signal, 0) << name;
      EXPECT_EQ(run.err.rfind(c.says, 0), 0u) << run.err;
      EXPECT_EQ(run.out, "") << name;  // no report, and no escape code of a text-mode driver
    }
}

}  // namespace
