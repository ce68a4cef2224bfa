// Reads a build's output, its ten-line report, back into its figures,
// strictly: every one of the ten lines must have exactly the format the
// program prints.
#pragma once

#include <string>

#include "result_set.h"

struct ParsedReport {
  int width = 0;
  int height = 0;
  int bitsPerPixel = 0;
  bool videoMemory = false;
  double executionSeconds = 0;
  int framesPerSecond = 0;
  double stageSeconds = 0;    // the header's sum of the three stages
  bool percentHeader = false;
  int fireNumber = 0;         // only in the count form of the header
  double fireSeconds = 0;
  int firePercent = 0;
  double zoomSeconds = 0;
  int zoomPercent = 0;
  double blitSeconds = 0;
  int blitPercent = 0;
  // Every figure, as the table of run fields (run_fields.h) reads them from
  // the report's lines; the named members above are copies for the checks
  // and the tables.
  RunFigures figures;
};

// Returns true and fills `report` when `text` is a whole report; otherwise
// returns false with `error` naming the report line that does not match, or
// whose figures the program cannot have printed (negative seconds, a frame
// rate that does not follow from the run time, percentages past 100).
bool ParseReport(const std::string& text, ParsedReport& report, std::string& error);
