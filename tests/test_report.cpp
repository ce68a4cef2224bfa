/*
 * Checks the text PrintReport writes, in full for one worked example and by searching for single
 * lines in the edge cases. Figures turns four millisecond values into the input, Print captures
 * the output in memory, and the tests compare strings, so a changed blank or decimal in the report
 * breaks them. The expected percentages are shares of the sum of the three stages, not of the run
 * time.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>

#include "report.h"

namespace {

// The memory stream allocates its own buffer, and text and size are final only once fclose has
// flushed it. The buffer is then the caller's to free, so the result is copied out first.
std::string Print(const ReportFigures& f, ReportHeader header, int sources = 70) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  PrintReport(out, f, header, sources);
  fclose(out);
  std::string result(text, size);
  free(text);
  return result;
}

ReportFigures Figures(int32_t runMs, int32_t fire, int32_t zoom, int32_t blit) {
  return ReportFigures{800, 600, 32, false, runMs, fire, zoom, blit};
}

// The whole worked example, both header forms.
TEST(Report, WorkedExampleInBothHeaderForms) {
  const std::string head =
      " Emberlux v1.2\n"
      " ---------------\n\n"
      "  - 800x600x32bps \n"
      "  - Screen on System Memory (RAM)\n"
      "  - Execution time: 20.00 seg\n"
      "  - 500 frames per second\n";
  const std::string stages =
      "   + Fire: 12.00s - 63%\n"
      "   + Zoom: 6.00s - 31%\n"
      "   + Blit: 1.00s - 5%\n\n\n";
  // The stages sum to 19000 ms. Zoom's share is 6000 * 100 / 19000 = 31.57 and is expected as 31:
  // percentages are cut, not rounded, and need not add up to 100.
  const ReportFigures f = Figures(20000, 12000, 6000, 1000);
  EXPECT_EQ(Print(f, ReportHeader::Count),
            head + "\n\n - DoEmberlux() 19.00s - Fire number 70\n" + stages);
  EXPECT_EQ(Print(f, ReportHeader::Percent, 100),
            head + "\n\n - DoEmberlux() 19.00s - 100%\n" + stages);
}

TEST(Report, VideoMemoryLineFollowsTheFlag) {
  ReportFigures f = Figures(20000, 12000, 6000, 1000);
  f.videoMemory = true;
  EXPECT_NE(Print(f, ReportHeader::Count).find("  - Screen on Video Memory (VRAM)\n"),
            std::string::npos);
}

// The frame rate is 10000 frames over the run seconds, no decimals, at least
// two characters wide.
TEST(Report, FrameRatePaddingAndRounding) {
  struct Case {
    int32_t runMs;
    const char* line;
  } cases[] = {
      {2000000, "  -  5 frames per second\n"},   // a rate under 10 gets one blank
      {12306, "  - 813 frames per second\n"},    // 812.6 rounds up
      {1000, "  - 10000 frames per second\n"},
  };
  for (const Case& c : cases) {
    EXPECT_NE(Print(Figures(c.runMs, 1, 1, 1), ReportHeader::Count).find(c.line),
              std::string::npos)
        << c.runMs;
  }
}

TEST(Report, StageOfZeroMilliseconds) {
  // Fire is 3000 of the 4000 ms stage sum, hence 75%; measured against the 5000 ms run it would be
  // 60%.
  const std::string text = Print(Figures(5000, 3000, 1000, 0), ReportHeader::Count);
  EXPECT_NE(text.find("   + Blit: 0.00s - 0%\n"), std::string::npos);
  EXPECT_NE(text.find("   + Fire: 3.00s - 75%\n"), std::string::npos);
}

// A stage sum of 0 prints 0 percent everywhere instead of dividing by zero.
TEST(Report, StageSumOfZero) {
  const std::string text = Print(Figures(300, 0, 0, 0), ReportHeader::Count);
  EXPECT_NE(text.find("DoEmberlux() 0.00s - Fire number 70\n"), std::string::npos);
  EXPECT_NE(text.find("   + Fire: 0.00s - 0%\n   + Zoom: 0.00s - 0%\n   + Blit: 0.00s - 0%\n"),
            std::string::npos);
}

// x * 100 would overflow 32 bits above 21474836 ms; the percentage stays right.
TEST(Report, LargeTotalsDoNotOverflowThePercentage) {
  // Fire's 30000000 * 100 is 3000000000, beyond the signed 32-bit limit of 2147483647; over the
  // sum of 40000000 it must still give 75.
  const std::string text = Print(Figures(200000000, 30000000, 10000000, 0), ReportHeader::Count);
  EXPECT_NE(text.find("   + Fire: 30000.00s - 75%\n"), std::string::npos);
  EXPECT_NE(text.find("   + Zoom: 10000.00s - 25%\n"), std::string::npos);
}

}  // namespace
