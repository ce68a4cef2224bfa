// The line of unrounded totals a build writes beside its report: read
// strictly, and only when it is of the same readings as the report.
#include <gtest/gtest.h>

#include <string>

#include "printout_parser.h"
#include "totals_line.h"

namespace {

// A report of a run of 2.50 s: Fire 1.20 s, Zoom 0.60 s, Blit 0.00 s.
Printout Report() {
  const std::string text =
      " Emberlux v1.2\n ---------------\n\n  - 800x600x32bps \n"
      "  - Screen on System Memory (RAM)\n  - Execution time: 2.50 seg\n"
      "  - 4000 frames per second\n\n\n - DoEmberlux() 1.80s - Fire number 70\n"
      "   + Fire: 1.20s - 66%\n   + Zoom: 0.60s - 33%\n   + Blit: 0.00s - 0%\n\n\n";
  Printout r;
  std::string error;
  EXPECT_TRUE(ParsePrintout(text, r, error)) << error;
  return r;
}

TEST(TotalsLine, ReadsTheNanosecondsOfEachTotal) {
  RunFigures run = Report().figures;
  std::string error;
  ASSERT_TRUE(ParseTotals("emberlux-totals run_ns=2503999999 fire_ns=1196500123 "
                          "zoom_ns=604000456 blit_ns=1200789 frames=10000\n",
                          run, error))
      << error;
  EXPECT_EQ(run.runNs, 2503999999.0);
  EXPECT_EQ(run.fireNs, 1196500123.0);
  EXPECT_EQ(run.zoomNs, 604000456.0);
  EXPECT_EQ(run.blitNs, 1200789.0);
  EXPECT_EQ(run.frames, 10000.0);
  EXPECT_TRUE(HasTotals(run));
  EXPECT_EQ(run.fire, 1.20);  // the printed figures stay as printed
}

// Anything but the one line, exactly, is refused and leaves the run as it
// was; so are totals that cannot be of the report's readings.
TEST(TotalsLine, RefusesAnythingElse) {
  const std::string good =
      "emberlux-totals run_ns=2503999999 fire_ns=1196500123 zoom_ns=604000456 "
      "blit_ns=1200789 frames=10000\n";
  struct Case {
    std::string text, says;
  } cases[] = {
      {"", "is not \"emberlux-totals"},
      {good.substr(0, good.size() - 1), "is not \"emberlux-totals"},  // no newline: cut short
      {good + good, "is not \"emberlux-totals"},
      {"emberlux-totals run_ns=2503999999 zoom_ns=604000456 fire_ns=1196500123 "
       "blit_ns=1200789 frames=10000\n",
       "is not \"emberlux-totals"},
      {"emberlux-totals run_ns=-2503999999 fire_ns=1196500123 zoom_ns=604000456 "
       "blit_ns=1200789 frames=10000\n",
       "is not \"emberlux-totals"},
      {"emberlux-totals run_ns=2503999999 fire_ns=1196500123 zoom_ns=604000456 "
       "blit_ns=1200789 frames=99999999999999999999\n",
       "is not \"emberlux-totals"},
      {"emberlux-totals run_ns=2503999999 fire_ns=1196500123 zoom_ns=604000456 "
       "blit_ns=1200789 frames=9999\n",
       "totals of 9999 frames, where every run has 10000"},
      {"emberlux-totals run_ns=2513999999 fire_ns=1196500123 zoom_ns=604000456 "
       "blit_ns=1200789 frames=10000\n",
       "the unrounded run of 2.514 s is not the printed 2.50 s summed unrounded"},
      {"emberlux-totals run_ns=2503999999 fire_ns=1196500123 zoom_ns=604000456 "
       "blit_ns=1200000000 frames=10000\n",
       "the totals' stages add up to more than their run"},
  };
  for (const Case& c : cases) {
    RunFigures run = Report().figures;
    std::string error;
    EXPECT_FALSE(ParseTotals(c.text, run, error)) << c.text;
    EXPECT_NE(error.find(c.says), std::string::npos) << c.text << ": " << error;
    EXPECT_FALSE(HasTotals(run)) << c.text;
  }
}

}  // namespace
