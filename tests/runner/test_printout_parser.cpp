#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <utility>
#include <vector>

#include "printout_parser.h"
#include "run_fields.h"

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

// Every field of a parsed report by name, so that a figure read from the
// wrong line or into the wrong field shows.
std::vector<std::pair<const char*, double>> Fields(const Printout& r) {
  const RunFigures& f = r.figures;
  return {{"width", f.width},
          {"height", f.height},
          {"bitsPerPixel", f.bitsPerPixel},
          {"videoMemory", f.videoMemory},
          {"executionSeconds", f.execution},
          {"framesPerSecond", f.framesPerSecond},
          {"stageSeconds", f.stageSeconds},
          {"percentHeader", r.percentHeader},
          {"fireNumber", double(r.fireNumber)},
          {"fireSeconds", f.fire},
          {"firePercent", f.firePercent},
          {"zoomSeconds", f.zoom},
          {"zoomPercent", f.zoomPercent},
          {"blitSeconds", f.blit},
          {"blitPercent", f.blitPercent}};
}

// Each report whole, against every field it should give. The figures differ
// from line to line, so that no two fields could be mixed up unseen.
TEST(PrintoutParser, ReadsWholeReportsInBothHeaderForms) {
  struct Case {
    const char* text;
    std::vector<double> expected;  // in the order of Fields
  } cases[] = {
      {kCountReport, {800, 600, 8, 0, 1.95, 5141, 1.79, 0, 70, 0.86, 47, 0.93, 52, 0.0, 0}},
      {kPercentReport, {800, 600, 32, 1, 2000.0, 5, 2.04, 1, 0, 0.15, 7, 0.08, 3, 1.81, 88}},
  };
  for (const Case& c : cases) {
    Printout r;
    std::string error;
    ASSERT_TRUE(ParsePrintout(c.text, r, error)) << error << "\n" << c.text;
    const auto got = Fields(r);
    ASSERT_EQ(got.size(), c.expected.size());
    for (size_t i = 0; i < got.size(); ++i)
      EXPECT_EQ(got[i].second, c.expected[i]) << got[i].first << " from\n" << c.text;
    // The figures as the table of fields reads them: each from its own line
    // and place, named by its key in a results file.
    for (const RunField& f : RunFields()) {
      if (f.reportLine == 0) continue;
      bool named = false;
      for (size_t i = 0; i < got.size(); ++i)
        if (got[i].first == std::string(f.json)) {
          named = true;
          EXPECT_EQ(r.figures.*f.member, c.expected[i]) << f.json << " from\n" << c.text;
        }
      EXPECT_TRUE(named) << f.json;
    }
  }
}

// The frame rate's line is printf's "%2.f": a number of one digit takes one
// blank before it, a longer one none. That padding is read, and the other
// padding of the same figure refused, at rates whose run times agree.
TEST(PrintoutParser, TheFrameRateIsPaddedAsPrintfPadsIt) {
  auto report = [](double seconds, const std::string& rate) {
    char execution[64];
    snprintf(execution, sizeof execution, "%.2f", seconds);
    return std::string(" Emberlux v1.2\n ---------------\n\n  - 800x600x32bps \n"
                       "  - Screen on System Memory (RAM)\n  - Execution time: ") +
           execution + " seg\n  - " + rate +
           " frames per second\n\n\n - DoEmberlux() 0.20s - 100%\n   + Fire: 0.10s - 50%\n"
           "   + Zoom: 0.05s - 25%\n   + Blit: 0.05s - 25%\n\n\n";
  };
  for (const int rate : {1, 5, 9, 10, 99, 100, 5141, 35336}) {
    char printed[32];
    snprintf(printed, sizeof printed, "%2.f", double(rate));
    const double seconds = 10000.0 / rate;
    Printout r;
    std::string error;
    EXPECT_TRUE(ParsePrintout(report(seconds, printed), r, error)) << "\"" << printed << "\": " << error;
    EXPECT_EQ(r.figures.framesPerSecond, rate) << printed;
    // The other padding: a blank taken from a lone digit, or given to more.
    const std::string other = rate < 10 ? std::to_string(rate) : " " + std::to_string(rate);
    EXPECT_FALSE(ParsePrintout(report(seconds, other), r, error)) << "\"" << other << "\"";
    EXPECT_EQ(error.rfind("report line 6 (frame rate)", 0), 0u) << error;
  }
}

TEST(PrintoutParser, RejectsWhatIsNotAReport) {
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
      // a Blit longer than the run itself, the three stages adding up to the header
      {" Emberlux v1.2\n ---------------\n\n  - 800x600x32bps \n"
       "  - Screen on System Memory (RAM)\n  - Execution time: 1.50 seg\n"
       "  - 6667 frames per second\n\n\n - DoEmberlux() 2.04s - 100%\n"
       "   + Fire: 0.15s - 7%\n   + Zoom: 0.08s - 3%\n   + Blit: 1.81s - 88%\n\n\n",
       "report line 7 (header): the stages took longer than the whole run"},
  };
  for (const Case& c : cases) {
    Printout r;
    std::string error;
    EXPECT_FALSE(ParsePrintout(c.text, r, error)) << c.names;
    EXPECT_EQ(error.rfind(c.names, 0), 0u) << error;
  }
}

}  // namespace
