#include <gtest/gtest.h>

#include "report_parser.h"

namespace {

const char* kCountReport =
    " Emberlux v1.2\n"
    " ---------------\n\n"
    "  - 800x600x8bps \n"
    "  - Screen on System Memory (RAM)\n"
    "  - Execution time: 1.95 seg\n"
    "  - 5141 frames per second\n"
    "\n\n - DoEmberlux() 1.79s - Fire number 70\n"
    "   + Fire: 0.86s - 47%\n"
    "   + Zoom: 0.93s - 52%\n"
    "   + Blit: 0.00s - 0%\n\n\n";

const char* kPercentReport =
    " Emberlux v1.2\n"
    " ---------------\n\n"
    "  - 800x600x32bps \n"
    "  - Screen on Video Memory (VRAM)\n"
    "  - Execution time: 2000.00 seg\n"
    "  -  5 frames per second\n"
    "\n\n - DoEmberlux() 2.04s - 100%\n"
    "   + Fire: 0.15s - 7%\n"
    "   + Zoom: 0.08s - 3%\n"
    "   + Blit: 1.81s - 88%\n\n\n";

TEST(ReportParser, ReadsBothHeaderForms) {
  ParsedReport r;
  std::string error;
  ASSERT_TRUE(ParseReport(kCountReport, r, error)) << error;
  EXPECT_EQ(r.bitsPerPixel, 8);
  EXPECT_FALSE(r.videoMemory);
  EXPECT_DOUBLE_EQ(r.executionSeconds, 1.95);
  EXPECT_EQ(r.framesPerSecond, 5141);
  EXPECT_DOUBLE_EQ(r.stageSeconds, 1.79);
  EXPECT_FALSE(r.percentHeader);
  EXPECT_EQ(r.fireNumber, 70);
  EXPECT_DOUBLE_EQ(r.fireSeconds, 0.86);
  // The value is the one printed: working it out again from the rounded seconds, 0.93 / 1.79, and
  // cutting the decimals would give 51.
  EXPECT_EQ(r.zoomPercent, 52);
  EXPECT_DOUBLE_EQ(r.blitSeconds, 0.0);

  // The same r is parsed into again, so fields left from the first report must be overwritten:
  // fireNumber has to go from 70 to 0, as the percent form carries no such number.
  ASSERT_TRUE(ParseReport(kPercentReport, r, error)) << error;
  EXPECT_EQ(r.bitsPerPixel, 32);
  EXPECT_TRUE(r.videoMemory);
  EXPECT_EQ(r.framesPerSecond, 5);
  EXPECT_TRUE(r.percentHeader);
  EXPECT_EQ(r.fireNumber, 0);
  EXPECT_DOUBLE_EQ(r.blitSeconds, 1.81);
  EXPECT_EQ(r.blitPercent, 88);
}

TEST(ReportParser, RejectsWhatIsNotAReport) {
  const std::string good = kCountReport;
  struct Case {
    std::string text;
    const char* names;  // the start of the error message
  } cases[] = {
      {"", "report line 1 (title)"},
      {good.substr(0, good.find("   + Zoom")), "report line 9 (Zoom)"},
      {good.substr(0, good.size() - 1), "report line 10 (Blit)"},
      {std::string(kCountReport).replace(good.find("1.95"), 4, "1.9"), "report line 5"},
      {std::string(kCountReport).replace(good.find("5141"), 4, " 514"), "report line 6"},
      {std::string(kCountReport).replace(good.find("Fire number"), 4, "Fyre"), "report line 7"},
      {std::string(kCountReport).replace(good.find("8bps"), 4, "8 bps"), "report line 3"},
      {good + "extra\n", "after report line 10"},
  };
  for (const Case& c : cases) {
    ParsedReport r;
    std::string error;
    EXPECT_FALSE(ParseReport(c.text, r, error)) << c.names;
    // rfind with position 0 can match only at the start, which makes this a prefix test; the rest
    // of the message is free to change.
    EXPECT_EQ(error.rfind(c.names, 0), 0u) << error;
  }
}

}  // namespace
