// Reads a build's output, its ten-line printout, back into its figures,
// strictly: every one of the ten lines must have exactly the format the
// program prints.
#pragma once

#include <string>

#include "result_set.h"

struct Printout {
  // Every figure, as the table of run fields (run_fields.h) reads them from
  // the lines.
  RunFigures figures;
  // What is no figure: the header's form, and its fire number (only in the
  // count form), which the runner checks against the build.
  bool percentHeader = false;
  int fireNumber = 0;
};

// Returns true and fills `printout` when `text` is a whole printout;
// otherwise returns false with `error` naming the line ("report line 5", as
// the build calls its ten lines) that does not match, or
// whose figures the program cannot have printed (negative seconds, a frame
// rate that does not follow from the run time, percentages past 100).
bool ParsePrintout(const std::string& text, Printout& printout, std::string& error);
