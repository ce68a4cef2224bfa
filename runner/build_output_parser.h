// Reads a build's output, its ten-line report, back into its figures,
// strictly: every one of the ten lines must have exactly the format the
// program prints.
#pragma once

#include <string>

#include "result_set.h"

struct ParsedReport {
  // Every figure, as the table of run fields (run_fields.h) reads them from
  // the lines.
  RunFigures figures;
  // What is no figure: the header's form, and its fire number (only in the
  // count form), which the runner checks against the build.
  bool percentHeader = false;
  int fireNumber = 0;
};

// Returns true and fills `report` when `text` is a whole report; otherwise
// returns false with `error` naming the report line that does not match, or
// whose figures the program cannot have printed (negative seconds, a frame
// rate that does not follow from the run time, percentages past 100).
bool ParseReport(const std::string& text, ParsedReport& report, std::string& error);
