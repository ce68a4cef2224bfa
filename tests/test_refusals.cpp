// What the executables refuse to report as a success: a report that could
// not be written, and a run on SDL's text-mode video drivers, which would draw
// the fire as characters into the terminal.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>

#include "run_process.h"

namespace {

std::string PathOf(const char* name) { return std::string(EMBERLUX_BIN_DIR) + "/" + name; }

TEST(Refusal, AReportThatCannotBeWrittenIsAFailure) {
  const ProcessResult run =
      RunProcess("/bin/sh", {"-c", "exec \"$0\" >/dev/full", PathOf("emberlux-sse2")},
                 {"SDL_VIDEODRIVER=dummy"});
  EXPECT_EQ(run.exitStatus, 1);
  EXPECT_EQ(run.err, "emberlux: cannot write the report: No space left on device\n");
}

// On a display that is not there, the classic library falls back to its
// text-mode drivers; the layer over SDL 2 has none and fails to start video.
TEST(Refusal, NoTextModeDriverUnlessNamed) {
  for (const char* name : {"emberlux-scalar-flip", "emberlux-mmx"}) {
    const ProcessResult run =
        RunProcess(PathOf(name), {}, {"DISPLAY=:99", "SDL_VIDEODRIVER=", "TERM=xterm"});
    EXPECT_EQ(run.exitStatus, 1) << name;
    EXPECT_EQ(run.signal, 0) << name;
    const size_t refusal = run.err.find(
        "emberlux: no usable display: SDL fell back to its text-mode video driver ");
    const bool noVideo = run.err.find("emberlux: cannot start SDL video") != std::string::npos;
    if (getenv("EMBERLUX_SDL") && std::string(getenv("EMBERLUX_SDL")) == "classic") {
      EXPECT_NE(refusal, std::string::npos) << run.err;
    } else {
      EXPECT_TRUE(refusal != std::string::npos || noVideo) << run.err;
    }
    EXPECT_EQ(run.out.find("Emberlux"), std::string::npos) << name;  // no report
  }
}

}  // namespace
