// Printouts in the right format whose figures the program cannot have printed
// are refused too, naming the line: they would go into medians and ratios.
#include <gtest/gtest.h>

#include <string>

#include "printout_parser.h"

namespace {

// A sound report with one line replaced.
std::string With(int line, const std::string& text) {
  // Each element is one report line as the parser counts them, not one line of text: blank lines
  // belong to the element beside them, so element 7 begins with two. The figures agree with each
  // other: 10000 / 5141 is 1.945, printed as 1.95, and 0.86 + 0.93 + 0.00 is 1.79.
  std::string lines[10] = {" Emberlux v1.2\n",
                           " ---------------\n\n",
                           "  - 800x600x8bps \n",
                           "  - Screen on System Memory (RAM)\n",
                           "  - Execution time: 1.95 seg\n",
                           "  - 5141 frames per second\n",
                           "\n\n - DoEmberlux() 1.79s - Fire number 70\n",
                           "   + Fire: 0.86s - 47%\n",
                           "   + Zoom: 0.93s - 52%\n",
                           "   + Blit: 0.00s - 0%\n\n\n"};
  // Lines count from 1, and 0 leaves the report whole. A replacement must bring its own line
  // breaks.
  if (line) lines[line - 1] = text;
  std::string report;
  for (const std::string& l : lines) report += l;
  return report;
}

TEST(PrintoutLimits, RefusesFiguresTheProgramCannotPrint) {
  struct Case {
    int line;
    const char* text;
    // The start of the message. It may name a later line than the one replaced: a Zoom of 54%
    // makes 47 + 54 + 0 = 101%, which shows only once the Blit is read.
    const char* error;
  } cases[] = {
      {6, "  - 100000000000000000000 frames per second\n", "report line 6 (frame rate): expected"},
      {6, "  - 9999 frames per second\n",
       "report line 6 (frame rate): 9999 frames per second do not follow from 10000 frames in "
       "1.95 s"},
      {5, "  - Execution time: -1.95 seg\n", "report line 5 (execution time): execution time is -1.95, which no run can have"},
      {8, "   + Fire: -0.86s - 47%\n", "report line 8 (Fire): Fire seconds is -0.86, which no run "
                                     "can have"},
      {9, "   + Zoom: 0.93s - 152%\n", "report line 9 (Zoom): a stage's share of 152%"},
      {9, "   + Zoom: 0.93s - 54%\n", "report line 10 (Blit): the three shares add up to more than "
                                     "100%"},
      {9, "   + Zoom: 0.83s - 52%\n", "report line 10 (Blit): the three stages (1.69 s) do not add up to "
                                     "their sum (1.79 s)"},
      {7, "\n\n - DoEmberlux() 2.79s - Fire number 70\n",
       "report line 7 (header): the stages took longer than the whole run"},
      {7, "\n\n - DoEmberlux() 1.79s - Fire number 0\n",
       "report line 7 (header): not a number of fire sources"},
      {3, "  - 0x600x8bps \n", "report line 3 (video mode): not a video mode"},
  };
  Printout r;
  std::string error;
  // The unchanged report has to parse, or the refusals below would prove nothing about the
  // replaced line.
  ASSERT_TRUE(ParsePrintout(With(0, ""), r, error)) << error;
  for (const Case& c : cases) {
    // Cleared so that the message of the case before cannot pass for this one's.
    error.clear();
    EXPECT_FALSE(ParsePrintout(With(c.line, c.text), r, error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << c.text << ": " << error;
  }
}

TEST(PrintoutLimits, QuotesAnUnreadableLineShortAndPlain) {
  std::string flood = "  - ";
  // 25,000 characters in all; without the escape sequences 5000 # would still be left, so dropping
  // those alone does not make the quote short.
  for (int i = 0; i < 5000; ++i) flood += "\x1b[2J#";
  Printout r;
  std::string error;
  EXPECT_FALSE(ParsePrintout(With(3, flood + "\n"), r, error));
  // The limit holds for the whole message, not just the quoted part.
  EXPECT_LE(error.size(), 300u) << error.substr(0, 300);
  EXPECT_EQ(error.find('\x1b'), std::string::npos);
}

}  // namespace
