// What the executables refuse to report as a success: a report or a totals
// line that could not be written, a request for the totals that cannot be
// met, and a run on SDL's text-mode video drivers, which would draw the fire
// as characters into the terminal.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "file_text.h"
#include "inherited_output.h"
#include "run_process.h"
#include "temp_folder.h"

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

// A request for the totals that names no descriptor the line could go to is
// refused before SDL starts (which a driver that does not exist would fail
// with its own line), naming the value as given, at most 40 bytes of it and
// anything unprintable as '?'.
TEST(Refusal, ATotalsRequestThatCannotBeMet) {
  const std::string notANumber = " is not a descriptor number (decimal digits only)\n";
  const std::string pastAny = " is past the largest descriptor number\n";
  const std::string shoutingLong = "\x1b[2J" + std::string(50, '5');
  const struct {
    std::string value, shown, why;
  } cases[] = {
      {"abc", "abc", notANumber},
      {"-1", "-1", notANumber},
      {"3x", "3x", notANumber},
      {" 3", " 3", notANumber},
      {"0", "0", " names standard input, which cannot take the totals\n"},
      {"1", "1", " names standard output, which holds the report\n"},
      {"99", "99", " names a descriptor that is not open\n"},
      {"2147483648", "2147483648", pastAny},
      {"99999999999999999999", "99999999999999999999", pastAny},
      {shoutingLong, "?[2J" + std::string(36, '5') + "...", notANumber},
  };
  for (const auto& c : cases) {
    const ProcessResult run = RunBuild(
        "emberlux-scalar", {"SDL_VIDEODRIVER=no-such-driver", "EMBERLUX_TOTALS_FD=" + c.value});
    EXPECT_EQ(run.exitStatus, 1) << c.value;
    EXPECT_EQ(run.signal, 0) << c.value;
    EXPECT_EQ(run.err, "emberlux: EMBERLUX_TOTALS_FD=" + c.shown + c.why) << c.value;
    EXPECT_EQ(run.out, "") << c.value;
  }
}

// An empty value asks for nothing: the run is as without the variable, and a
// descriptor it was given stays untouched. (Unset, it is every other run.)
TEST(Refusal, AnEmptyTotalsRequestAsksForNothing) {
  TempFolder folder;
  ASSERT_FALSE(folder.path.empty()) << "cannot make a temporary folder";
  const InheritedFile given(folder.File("given"));
  ASSERT_GE(given.fd, 0) << "cannot open " << given.path;
  // Through a shell: RunProcess takes "NAME=" as taking NAME away.
  std::vector<std::string> arguments = {"-c", "EMBERLUX_TOTALS_FD= exec \"$@\"", "sh"};
  for (const std::string& word : Command("emberlux-scalar")) arguments.push_back(word);
  const ProcessResult run = RunProcess("/bin/sh", arguments, {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(run.exitStatus, 0) << run.err;
  EXPECT_NE(run.out.find("   + Blit: "), std::string::npos) << run.out;
  EXPECT_EQ(run.out.find("emberlux-totals"), std::string::npos) << run.out;
  EXPECT_EQ(run.err.find("emberlux-totals"), std::string::npos) << run.err;
  EXPECT_EQ(Slurp(given.path), "");
}

// A totals line that cannot be written fails the run, with one line naming
// it, though the report was printed: the one who asked did not get its
// figures. A pipe whose reader has gone says so too, not by SIGPIPE.
TEST(Refusal, ATotalsLineThatCannotBeWrittenIsAFailure) {
  int noReader[2];
  ASSERT_EQ(pipe(noReader), 0);
  close(noReader[0]);
  const int full = open("/dev/full", O_WRONLY);
  ASSERT_GE(full, 0) << "cannot open /dev/full";
  const struct {
    int fd;
    int error;
  } cases[] = {{full, ENOSPC}, {noReader[1], EPIPE}};
  for (const auto& c : cases) {
    const ProcessResult run = RunBuild(
        "emberlux-scalar", {"SDL_VIDEODRIVER=dummy", "EMBERLUX_TOTALS_FD=" + std::to_string(c.fd)});
    EXPECT_EQ(run.signal, 0) << strerror(c.error);
    EXPECT_EQ(run.exitStatus, 1) << strerror(c.error);
    EXPECT_EQ(run.err, "emberlux: cannot write the totals to descriptor " + std::to_string(c.fd) +
                           " (EMBERLUX_TOTALS_FD): " + strerror(c.error) + "\n");
    EXPECT_NE(run.out.find("   + Blit: "), std::string::npos) << run.out;  // the report is out
  }
  close(full);
  close(noReader[1]);
}

// On a display that is not there, SDL would end on a text-mode driver (the
// classic library's libcaca switches the terminal to its alternate screen
// and clears its title while it starts): the build names x11 itself, so the
// start fails instead, with nothing sent to the terminal. With no display
// at all it refuses before SDL starts, saying what would work, and so it
// does on a display that no server answers. A driver the user names is
// honoured: offscreen is SDL 2's (the layer's) alone.
TEST(Refusal, NoTextModeDriverUnlessNamed) {
  struct Case {
    std::vector<std::string> settings;
    std::string says;
  } cases[] = {
      {{"DISPLAY=:99", "SDL_VIDEODRIVER=", "TERM=xterm"},
       "emberlux: cannot start SDL video on DISPLAY=:99: "},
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
      EXPECT_NE(run.err.find("under xvfb-run, or with SDL_VIDEODRIVER=dummy for no window"),
                std::string::npos)
          << run.err;
      EXPECT_EQ(run.out, "") << name;  // no report, and no escape code of a text-mode driver
    }
}

}  // namespace
