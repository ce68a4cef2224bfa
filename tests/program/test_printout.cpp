#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "printout.h"

namespace {

std::string Print(const PrintoutFigures& f, PrintoutHeader header, int sources = 70) {
  char* text = nullptr;
  size_t size = 0;
  FILE* out = open_memstream(&text, &size);
  WritePrintout(out, f, header, sources);
  fclose(out);
  std::string result(text, size);
  free(text);
  return result;
}

PrintoutFigures Figures(int32_t runMs, int32_t fire, int32_t zoom, int32_t blit) {
  return PrintoutFigures{800, 600, 32, false, runMs, fire, zoom, blit};
}

// The whole worked example, both header forms.
TEST(Printout, WorkedExampleInBothHeaderForms) {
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
  const PrintoutFigures f = Figures(20000, 12000, 6000, 1000);
  EXPECT_EQ(Print(f, PrintoutHeader::Count),
            head + "\n\n - DoEmberlux() 19.00s - Fire number 70\n" + stages);
  EXPECT_EQ(Print(f, PrintoutHeader::Percent, 100),
            head + "\n\n - DoEmberlux() 19.00s - 100%\n" + stages);
}

// Single lines of printouts, searched for in the whole printed text.
TEST(Printout, PrintsEachFigureAsItShould) {
  struct Case {
    const char* what;
    PrintoutFigures figures;
    std::vector<const char*> lines;
  } cases[] = {
      {"the video memory line follows the flag",
       {800, 600, 32, true, 20000, 12000, 6000, 1000},
       {"  - Screen on Video Memory (VRAM)\n"}},
      // 10000 frames over the run seconds, no decimals, two characters at least
      {"a rate under 10 gets one blank", Figures(2000000, 1, 1, 1), {"  -  5 frames per second\n"}},
      {"812.6 frames per second round up", Figures(12306, 1, 1, 1), {"  - 813 frames per second\n"}},
      {"a rate of five digits", Figures(1000, 1, 1, 1), {"  - 10000 frames per second\n"}},
      {"a stage of 0 ms", Figures(5000, 3000, 1000, 0),
       {"   + Blit: 0.00s - 0%\n", "   + Fire: 3.00s - 75%\n"}},
      // 0 percent everywhere instead of dividing by zero
      {"a stage sum of 0", Figures(300, 0, 0, 0),
       {"DoEmberlux() 0.00s - Fire number 70\n",
        "   + Fire: 0.00s - 0%\n   + Zoom: 0.00s - 0%\n   + Blit: 0.00s - 0%\n"}},
      // x * 100 would overflow 32 bits above 21474836 ms
      {"large totals", Figures(200000000, 30000000, 10000000, 0),
       {"   + Fire: 30000.00s - 75%\n", "   + Zoom: 10000.00s - 25%\n"}},
      // Milliseconds go to seconds through single precision, whose steps are
      // 4 ms wide above 2^25 ms: 33554435 ms is read as 33554436, and in
      // double it would print 33554.43.
      {"seconds through single precision", Figures(33554435, 33554435, 0, 0),
       {"  - Execution time: 33554.44 seg\n", "DoEmberlux() 33554.44s - Fire number 70\n",
        "   + Fire: 33554.44s - 100%\n"}},
      // 19999999 ms is read as 20000 s exactly: half a frame per second, which
      // rounds to even, where 19999.999 s would give 1.
      {"the frame rate from single precision", Figures(19999999, 1, 1, 1),
       {"  - Execution time: 20000.00 seg\n  -  0 frames per second\n"}},
  };
  for (const Case& c : cases) {
    const std::string text = Print(c.figures, PrintoutHeader::Count);
    for (const char* line : c.lines)
      EXPECT_NE(text.find(line), std::string::npos) << c.what << ": no \"" << line << "\" in\n"
                                                    << text;
  }
}

}  // namespace
